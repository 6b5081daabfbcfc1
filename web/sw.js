// The service worker: every file of the site kept at the first visit, so that the game plays offline;
// while online the network's copy is taken first, so that a new build reaches the player at once.
const Store = 'qim-site';
const Files = ['./', 'index.html', 'style.css', 'app.js', 'board.js', 'dialogs.js', 'worker.js', 'qim.js', 'qim.wasm',
  'help.html', 'manifest.webmanifest', 'qim.png', 'qim-128.png', 'qim.svg', 'dropok.cursor', 'dropng.cursor'];

self.addEventListener('install', Event => {
  Event.waitUntil(caches.open(Store).then(Cache => Cache.addAll(Files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', Event => {
  Event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', Event => {
  if (Event.request.method !== 'GET')
    return;
  Event.respondWith((async () => {
    const Cache = await caches.open(Store);
    try {
      const Answer = await fetch(Event.request);
      if (Answer.ok && new URL(Event.request.url).origin === location.origin)
        Cache.put(Event.request, Answer.clone());
      return Answer;
    } catch (Failure) {
      const Kept = await Cache.match(Event.request, { ignoreSearch: true });
      if (Kept)
        return Kept;
      throw Failure;
    }
  })());
});
