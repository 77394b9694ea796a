// What every window does before its first render.

function wantsSystemMenu(target: EventTarget | null): boolean {
  const editing =
    target instanceof HTMLElement && (target.isContentEditable || target.closest('input, textarea') !== null);
  return editing || Boolean(window.getSelection()?.toString());
}

export function preparePage() {
  document.documentElement.dataset.os = /Mac/.test(navigator.userAgent) ? 'mac' : 'other';
  window.addEventListener('contextmenu', (event) => wantsSystemMenu(event.target) || event.preventDefault(), {
    capture: true,
  });
}
