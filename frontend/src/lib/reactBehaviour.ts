// Two things that React does for an element and Preact's compatible layer does not, which the screens
// rely on. Imported before any screen is drawn.
// - `autoFocus`: the element takes the focus when it is put in the page. The layer only writes the
//   attribute, which a browser honours at the document's load, not for the dialogs and boxes that come
//   later.
// - A controlled control shows what it was drawn with: when a handler keeps what the user did out of the
//   state (a refused choice, a command that failed, a typed letter that does not belong), the text box,
//   check box, switch, radio button or drop-down goes back to its `value` or `checked`, instead of
//   showing a choice that nothing holds.
//
// Each such element is drawn inside a small component of its own, which knows the element (`base`)
// and the props it was last drawn with. The caller's ref reaches the element untouched, so it is called
// as React calls it: with the element once, and with null when the element goes.
import { Component, createElement, options, type VNode } from 'preact';

type Handler = (event: Event) => void;
interface ElementProps {
  autoFocus?: boolean;
  type?: string;
  name?: string;
  value?: unknown;
  checked?: unknown;
  [prop: string]: unknown;
}
interface AdaptedProps {
  tag: string;
  element: ElementProps;
  elementRef: VNode['ref'];
}

/** The props through which the user changes a control, as the compatible layer names them. */
const USER_CHANGES = /^on(input|change|click)$/i;
const CONTROLS = new Set(['input', 'textarea', 'select']);

const toggles = (props: ElementProps) => props.type === 'checkbox' || props.type === 'radio';

const adapted = new WeakMap<Element, Adapted>();
/** True while an adapted element draws its own element, which is not adapted again. */
let drawingOwn = false;

class Adapted extends Component<AdaptedProps> {
  override componentDidMount() {
    const element = this.base;
    if (!(element instanceof HTMLElement)) return;
    adapted.set(element, this);
    if (this.props.element.autoFocus) element.focus();
  }

  /** Makes the element show what it was last drawn with, if it is controlled. */
  putBack() {
    const element = this.base;
    const props = this.props.element;
    if (element instanceof HTMLInputElement && toggles(props)) {
      if (props.checked != null && element.checked !== Boolean(props.checked))
        element.checked = Boolean(props.checked);
    } else if (
      props.value != null &&
      (element instanceof HTMLInputElement ||
        element instanceof HTMLTextAreaElement ||
        element instanceof HTMLSelectElement) &&
      element.value !== String(props.value)
    ) {
      element.value = String(props.value);
    }
  }

  /**
   * Once the drawing that the handler asked for, if any, is done: the layer draws in a microtask. A
   * radio button that the user picked took the check from the others of its group, which get theirs
   * back too.
   */
  putBackLater() {
    setTimeout(() => {
      this.putBack();
      const element = this.base;
      if (!(element instanceof HTMLInputElement) || element.type !== 'radio' || !element.name) return;
      for (const other of element.ownerDocument.getElementsByName(element.name)) {
        if (other !== element && other instanceof HTMLInputElement && other.form === element.form)
          adapted.get(other)?.putBack();
      }
    });
  }

  override render() {
    const { tag, element, elementRef } = this.props;
    const props: Record<string, unknown> = { ...element, ref: elementRef };
    for (const [name, handler] of Object.entries(element)) {
      if (!USER_CHANGES.test(name) || typeof handler !== 'function') continue;
      props[name] = (event: Event) => {
        try {
          (handler as Handler)(event);
        } finally {
          this.putBackLater();
        }
      };
    }
    // A controlled control without a handler of its own is read-only, as in React.
    const change = CONTROLS.has(tag) && !toggles(element) && tag !== 'select' ? 'oninput' : 'onChange';
    if (CONTROLS.has(tag) && !(change in props)) props[change] = () => this.putBackLater();
    drawingOwn = true;
    try {
      return createElement(tag, props);
    } finally {
      drawingOwn = false;
    }
  }
}

const next = options.vnode;
options.vnode = (vnode: VNode<ElementProps>) => {
  next?.(vnode); // The compatible layer's own names first, as `onChange` becomes `oninput`.
  const { type, props } = vnode;
  if (typeof type !== 'string' || drawingOwn) return;
  // Every control is adapted, whether or not it is controlled now, so that becoming controlled does not
  // make a new element of it.
  if (!CONTROLS.has(type) && !props.autoFocus) return;
  const adaptedProps: AdaptedProps = { tag: type, element: props, elementRef: vnode.ref };
  Object.assign(vnode, { type: Adapted, props: adaptedProps, ref: undefined });
};
