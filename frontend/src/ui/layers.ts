// What dialogs, menus and popovers share: their stack, and the keyboard focus.
import { useEffect, useRef, useState, type RefObject } from 'react';
import { isComposing } from '../lib/keyboard';

const openLayers = new Set<number>();
let lastLayer = 0;

/** While mounted the caller is a layer of the stack; Escape reaches only the topmost one. */
export function useEscapeLayer(onEscape: () => void) {
  // Numbered while rendering, since effects would put a child below its parent.
  const [layer] = useState(() => ++lastLayer);
  const latest = useRef(onEscape);
  useEffect(() => {
    latest.current = onEscape;
  });
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || isComposing(event) || layer !== Math.max(...openLayers)) return;
      event.stopImmediatePropagation();
      latest.current();
    };
    openLayers.add(layer);
    window.addEventListener('keydown', onKey, true);
    return () => {
      openLayers.delete(layer);
      window.removeEventListener('keydown', onKey, true);
    };
  }, [layer]);
}

export function focusableIn(container: HTMLElement): HTMLElement[] {
  const candidates = container.querySelectorAll<HTMLElement>(
    'a[href], button, input, select, textarea, summary, [tabindex]',
  );
  return [...candidates].filter(
    (element) => element.tabIndex >= 0 && !element.matches(':disabled') && !element.closest('[hidden]'),
  );
}

/** Takes the focus into `container` (an `autoFocus` child keeps it), keeps Tab inside, and gives it back. */
export function useFocusTrap(container: RefObject<HTMLElement>) {
  const [opener] = useState(() => document.activeElement);
  useEffect(() => {
    const element = container.current!;
    const wrapAround = (event: KeyboardEvent) => {
      if (event.key !== 'Tab') return;
      const stops = focusableIn(element);
      const [edge, next] = event.shiftKey ? [stops[0], stops.at(-1)] : [stops.at(-1), stops[0]];
      if (document.activeElement !== edge && document.activeElement !== element) return;
      event.preventDefault();
      next?.focus();
    };
    if (!element.contains(document.activeElement)) element.focus({ preventScroll: true });
    element.addEventListener('keydown', wrapAround);
    return () => {
      element.removeEventListener('keydown', wrapAround);
      // Whatever took the focus as the layer closed keeps it. The view library may run this before it
      // takes the layer out of the page, so a focus still inside it is about to be lost as well.
      const focused = document.activeElement;
      const focusWasLost = focused === document.body || element.contains(focused);
      if (focusWasLost && opener instanceof HTMLElement) opener.focus({ preventScroll: true });
    };
  }, [container, opener]);
}
