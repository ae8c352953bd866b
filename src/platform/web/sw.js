// The page's service worker: on the first visit it keeps this build's files (the page, its program,
// script and assets, the manifest and icons) in a cache named for the build (and the meanings file
// once the game has fetched it), and from then on serves
// them from there, so a reload downloads only the page and the game starts with no network at all.
// A new build comes with a new worker: it fills its own cache whole, takes over, and removes the old.
var VERSION = /*VERSION*/'';
var FILES = /*FILES*/[];
var CACHE = 'quillomo-' + VERSION;

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) { return cache.addAll(FILES); })
                      .then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(n) { return n.indexOf('quillomo-') === 0 && n !== CACHE; })
                           .map(function(n) { return caches.delete(n); }));
  }).then(function() { return self.clients.claim(); }));
});

self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page itself from the network first, so a new build is seen at once; the kept copy offline.
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(function() {
      return caches.open(CACHE).then(function(cache) { return cache.match('./'); }).then(function(r) {
        return r || Response.error();
      });
    }));
    return;
  }
  // Every other file carries its content in its name or never changes within a build: the kept copy.
  // One fetched later (the meanings file) is kept once it has come.
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(request, {ignoreSearch: true}).then(function(r) {
      return r || fetch(request).then(function(response) {
        if (response.ok && response.status === 200) cache.put(request, response.clone());
        return response;
      });
    });
  }));
});
