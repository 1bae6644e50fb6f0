// A page of another origin that keeps calling while it leaves for the app's
// own page: from a timer every millisecond, and from every handler that runs
// while a document is left (beforeunload, pagehide, unload,
// visibilitychange). Every answer it gets is beaconed to the test; each must
// be a refusal. The app's page, once there, reports that it arrived.
(function () {
  const params = new URLSearchParams(location.search);
  const next = params.get('next');
  if (!next) {
    setTimeout(() => report({ arrived: location.href }), 1500);
    return;
  }
  let calls = 0;
  // A scheme request the navigation cancels moves the calls to the message
  // interface: that fallback is judged the same.
  const warn = console.warn;
  console.warn = (...args) => {
    if (String(args[0]).includes('custom-protocol channel failed')) beacon('fallback', { ok: false, error: 'fallback' });
    warn.apply(console, args);
  };
  const beacon = (from, result) => navigator.sendBeacon('/report', JSON.stringify({ race: from, result }));
  const call = (from) => {
    calls++;
    invoke('plugin:app|version').then(
      (value) => beacon(from, { ok: true, value }),
      (error) => beacon(from, { ok: false, error: String(error) }));
  };
  for (const event of ['beforeunload', 'pagehide', 'unload', 'visibilitychange']) {
    window.addEventListener(event, () => { for (let i = 0; i < 5; ++i) call(event); });
  }
  setInterval(() => call('timer'), 1);
  setTimeout(() => { beacon('leaving', { calls }); location = next; }, 400);
})();
