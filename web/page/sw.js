// The service worker of the site: it keeps every file of the page in the
// browser's cache at the first visit, and serves them from there, so that
// the page opens and works without the network. A new build has a new cache
// name. Its files are fetched past the browser's HTTP cache (which could
// hand back the old ones), all or none; the new version then waits while a
// page of the old one is open, so that no page mixes the files of two
// versions, until the page asks for it (the page's 重新載入), or every page
// of the old version has closed. The old cache is dropped once the new
// version is in charge.
'use strict';

const cacheName = 'tesselin-@CACHE_KEY@';
const files = ['@FILES@'];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(cacheName).then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: 'reload' })))),
  );
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') {
    self.skipWaiting();
  }
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith('tesselin-') && name !== cacheName).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(
    caches.open(cacheName).then((cache) =>
      cache.match(request, { ignoreSearch: true }).then((found) => found || fetch(request)),
    ),
  );
});
