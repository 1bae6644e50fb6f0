// The core of the bridge, in one function scope: the prototype freeze (when
// configured), the pattern, the `ipc` member, the callback registry with
// `invoke`, and the event dispatch function.
(function () {
  __RAW_freeze_prototype__
  __RAW_pattern__
  __RAW_ipc_member__
  __RAW_core__
  __RAW_event_dispatch__
})();
