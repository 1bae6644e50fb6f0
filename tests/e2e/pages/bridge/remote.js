// A page whose origin is not the app's own: every command subject to the
// access decision is refused; the exempt ones still answer.
run(async () => ({
  page: location.href,
  isShell: window.isShell === true,
  version: await settle(invoke('plugin:app|version')),
  echo: await settle(invoke('test_echo', { a: 1 })),
  fetch: await settle(invoke('plugin:__SHELL_CHANNEL__|fetch', null, { headers: { 'Shell-Channel-Id': '7' } }))
}));
