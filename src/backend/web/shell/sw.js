// The service worker: the site's files cached on the first visit under a
// versioned name, served from the cache from then on (offline too).
const CACHE = /*CACHE*/"";
const CORE = /*CORE*/[];

self.addEventListener('install', e => {
  e.waitUntil(caches.open(CACHE).then(c => c.addAll(CORE)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', e => {
  e.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(k => k.startsWith('gravelpup-') && k !== CACHE).map(k => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', e => {
  const req = e.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  // The page's query (scene, lang, ...) does not make another file.
  e.respondWith(caches.open(CACHE).then(async c => {
    const hit = await c.match(req, { ignoreSearch: true });
    if (hit) return hit;
    const res = await fetch(req);
    if (res.ok && new URL(req.url).pathname.endsWith('.pack')) c.put(req, res.clone());  // the other density's, later
    return res;
  }));
});
