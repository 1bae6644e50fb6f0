// The event dispatch function: the shell's delivery scripts call it with the
// event and the identifiers of the listeners that should hear it.
const listenersTableName = __TEMPLATE_listeners_object_name__;

Object.defineProperty(window, __TEMPLATE_listeners_function_name__, {
  value: function (eventData, ids) {
    const table = window[listenersTableName];
    const listeners = (table && table[eventData.event]) || {};
    for (const id of ids) {
      const record = listeners[id];
      if (record) {
        eventData.id = id;
        window.__SHELL_INTERNALS__.runCallback(record.handlerId, eventData);
      }
    }
  }
});
