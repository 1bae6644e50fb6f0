// The event module's page side: releases the handler of a listener the page
// stopped listening to. The record stays in the listener table; the shell
// stops delivering to it once it has been unlistened.
const listenersTableName = __TEMPLATE_listeners_object_name__;

Object.defineProperty(window, '__SHELL_EVENT_PLUGIN_INTERNALS__', {
  value: {
    unregisterListener: function (event, eventId) {
      const table = window[listenersTableName] || {};
      const listeners = table[event];
      const record = listeners && listeners[eventId];
      if (record) {
        window.__SHELL_INTERNALS__.unregisterCallback(record.handlerId);
      }
    }
  }
});
