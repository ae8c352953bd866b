# The answers of box2d 2.4.1-3's configure checks under emcc-3.1.6-clang-14.0.6, recorded by tools/web-deps.sh --record-checks.
