// Base64: any bytes encode and decode back; any text decodes without harm, and what decodes cleanly
// encodes to a text that decodes to the same bytes.
#include "fuzz_common.h"
#include "platform/data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qm::fuzz::TimeLimit limit;
  const std::string bytes = qm::fuzz::text(data, size);
  bool ok = false;
  qm::fuzz::require(qm::base64_decode(qm::base64_encode(bytes), &ok) == bytes && ok, "encode, decode");
  const std::string decoded = qm::base64_decode(bytes, &ok);
  if (ok) {
    bool again = false;
    qm::fuzz::require(qm::base64_decode(qm::base64_encode(decoded), &again) == decoded && again,
                      "decode, encode, decode");
  }
  return 0;
}
