/**
 * What a user would point at. A text is the label, tooltip, placeholder or whole text of a control,
 * or else of any element. `within` narrows the search to the smallest element that also shows that text.
 */
export type Target = string | { css: string } | { name: string; within: string };

/** Runs in the page. Answers the match that is on top, in the topmost dialog, and enabled. */
export function locate(target: Target): Element | null {
  const CONTROLS = 'button, a, input, textarea, select, summary, [role], [tabindex]';
  const squeezed = (text?: string | null) => text?.replace(/\s+/g, ' ').trim();
  const names = (element: Element) =>
    [
      ...['aria-label', 'title', 'placeholder'].map((attribute) => element.getAttribute(attribute)),
      ...[...((element as HTMLInputElement).labels ?? [])].map((label) => label.textContent),
      element.textContent,
    ].map(squeezed);

  const dialog = [...document.querySelectorAll('[aria-modal=true]')].at(-1);
  const covered = (element: Element) =>
    dialog && !(dialog.compareDocumentPosition(element) & Node.DOCUMENT_POSITION_FOLLOWING);
  const usable = (selector: string) =>
    [...document.querySelectorAll(selector)].filter(
      (element) => element.getClientRects().length > 0 && !element.closest(':disabled') && !covered(element),
    );
  if (typeof target === 'object' && 'css' in target) return usable(target.css)[0] ?? null;

  const { name, within } = typeof target === 'string' ? { name: target, within: '' } : target;
  const distance = (element: Element | null): number =>
    !element ? Infinity : element.textContent.includes(within) ? 0 : 1 + distance(element.parentElement);
  const best = (selector: string) =>
    usable(selector)
      .filter((element) => names(element).includes(name) && distance(element) < Infinity)
      .sort((a, b) => distance(b) - distance(a))
      .at(-1);
  // A disabled control is waited for, rather than passed over for some other text of its name.
  const isWaiting = () => [...document.querySelectorAll(':disabled')].some((c) => names(c).includes(name));
  return best(CONTROLS) ?? (isWaiting() ? null : (best('body *') ?? null));
}
