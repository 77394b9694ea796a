// Two things that React does for an element and Preact's compatible layer does not, which the screens
// rely on. Imported before any screen is drawn.
// - `autoFocus`: the element takes the focus when it is put in the page. The layer only writes the
//   attribute, which a browser honours at the document's load, not for the dialogs and boxes that come
//   later.
// - A controlled text box shows its `value`: when a handler keeps what was typed out of the state, the
//   box goes back to what it was drawn with, instead of keeping the typed text that nothing holds.
import { options, type VNode } from 'preact';

type Ref = ((element: HTMLElement | null) => void) | { current: HTMLElement | null } | null | undefined;
interface BoxProps {
  autoFocus?: boolean;
  value?: unknown;
  oninput?: (event: Event) => void;
}

const focused = new WeakSet<Element>();
/** The value that each controlled box was last drawn with. */
const drawn = new WeakMap<Element, string>();

function alsoOnElement(vnode: VNode, then: (element: HTMLElement) => void) {
  const own = vnode.ref as Ref;
  vnode.ref = (element: HTMLElement | null) => {
    if (element) then(element);
    if (typeof own === 'function') own(element);
    else if (own) own.current = element;
  };
}

function putBackWhatWasDrawn(box: HTMLInputElement | HTMLTextAreaElement) {
  const value = drawn.get(box);
  if (value !== undefined && box.value !== value) box.value = value;
}

const next = options.vnode;
options.vnode = (vnode: VNode<BoxProps>) => {
  next?.(vnode); // The compatible layer's own names first, as `onChange` becomes `oninput`.
  const { type, props } = vnode;
  if (typeof type === 'string') {
    if (props.autoFocus)
      alsoOnElement(vnode, (element) => {
        if (focused.has(element)) return;
        focused.add(element);
        element.focus();
      });
    if ((type === 'input' || type === 'textarea') && props.value != null && props.oninput) {
      const value = String(props.value);
      const handler = props.oninput;
      alsoOnElement(vnode, (element) => drawn.set(element, value));
      props.oninput = (event) => {
        const box = event.currentTarget as HTMLInputElement;
        handler(event);
        // Once the drawing that the handler asked for, if any, is done.
        setTimeout(() => putBackWhatWasDrawn(box));
      };
    }
  }
};
