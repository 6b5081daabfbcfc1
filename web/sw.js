// The service worker: every file of the site kept at the first visit, so that the game plays offline, and
// served from there at once, with no wait for the network. The build writes a digest of the site's files
// into Store, so that a new build is a new service worker: the browser installs it beside the old one at
// the next visit, it fetches the new files, and the old store goes once it takes over. The build writes
// the list of the site's files too (web/stamp.cmake), so that a new module is kept with no line here.
const Store = 'qim-site-@SITE_DIGEST@';
const Files = [@SITE_FILES@];

self.addEventListener('install', Event => {
  // The files are fetched past the browser's cache, so that the store never keeps an older build's copy.
  Event.waitUntil(caches.open(Store)
    .then(Cache => Cache.addAll(Files.map(Name => new Request(Name, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', Event => {
  Event.waitUntil(caches.keys()
    .then(Names => Promise.all(Names.filter(Name => Name !== Store).map(Name => caches.delete(Name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', Event => {
  if (Event.request.method !== 'GET' || new URL(Event.request.url).origin !== location.origin)
    return;
  Event.respondWith(caches.open(Store)
    .then(Cache => Cache.match(Event.request, { ignoreSearch: true }))
    .then(Kept => Kept || fetch(Event.request)));
});
