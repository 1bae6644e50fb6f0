// Drag regions: a press on an element marked with `data-shell-drag-region`
// (any value but "false") moves the window; a double click on one, without
// moving the pointer in between, toggles maximisation.
const dragRegionAttribute = 'data-shell-drag-region';
let doubleClickX = null;
let doubleClickY = null;

function isDragRegion(target) {
  if (!target || typeof target.getAttribute !== 'function') {
    return false;
  }
  const value = target.getAttribute(dragRegionAttribute);
  return value !== null && value !== 'false';
}

document.addEventListener('mousedown', (event) => {
  if (!isDragRegion(event.target) || event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) {
    return;
  }
  if (event.detail === 2) {
    doubleClickX = event.clientX;
    doubleClickY = event.clientY;
    return;
  }
  event.preventDefault();
  event.stopImmediatePropagation();
  window.__SHELL_INTERNALS__.invoke('plugin:window|start_dragging');
});

document.addEventListener('mouseup', (event) => {
  if (
    isDragRegion(event.target) &&
    event.button === 0 &&
    event.detail === 2 &&
    event.clientX === doubleClickX &&
    event.clientY === doubleClickY
  ) {
    window.__SHELL_INTERNALS__.invoke('plugin:window|internal_toggle_maximize');
  }
});
