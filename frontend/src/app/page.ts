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

/** The longest that a first render waits for fonts, should a face never finish loading. */
export const fontWait = 1000;

/**
 * Resolves once the fonts that are loading have loaded or failed: the Linux host adds its interface fonts
 * before the page's script runs, and a first layout without them would open the system's Chinese font.
 * Where nothing is loading, as on Windows, it resolves at once.
 */
export function fontsLoaded(): Promise<void> {
  return Promise.race([
    document.fonts.ready.then(() => undefined),
    new Promise<void>((resolve) => setTimeout(resolve, fontWait)),
  ]);
}
