import { useEffect, useLayoutEffect, useRef, useState, type HTMLAttributes, type MouseEvent } from 'react';
import { createPortal } from 'react-dom';
import { classes } from './classes';
import { useEscapeLayer, useFocusTrap } from './layers';
import styles from './Popover.module.css';

const GAP = 6;
const WINDOW_MARGIN = 8;

/** The element that opened the popover, or the place of a right click. */
export type Anchor = HTMLElement | { x: number; y: number };

export interface PopoverProps extends HTMLAttributes<HTMLDivElement> {
  /** Null while closed. */
  anchor: Anchor | null;
  onClose: () => void;
  /** The accessible name. */
  label: string;
  /** The preferred side; the other one is used when there is more room there. */
  side?: 'below' | 'above';
  align?: 'start' | 'end';
}

/** `<Button {...menu.trigger} />` opens `<Menu {...menu.popover} />`; `openAtPointer` is for `onContextMenu`. */
export function usePopover() {
  const [anchor, setAnchor] = useState<Anchor | null>(null);
  return {
    trigger: {
      'aria-haspopup': true,
      'aria-expanded': anchor !== null,
      onClick: (event: MouseEvent<HTMLElement>) => setAnchor(anchor ? null : event.currentTarget),
    },
    popover: { anchor, onClose: () => setAnchor(null) },
    openAtPointer: (event: MouseEvent) => {
      event.preventDefault();
      setAnchor({ x: event.clientX, y: event.clientY });
    },
  };
}

function place(panel: HTMLElement, anchor: Anchor, side: 'below' | 'above', align: 'start' | 'end') {
  const box =
    anchor instanceof HTMLElement ? anchor.getBoundingClientRect() : new DOMRect(anchor.x, anchor.y);
  const room = {
    above: box.top - GAP - WINDOW_MARGIN,
    below: window.innerHeight - box.bottom - GAP - WINDOW_MARGIN,
  };
  const roomier = room.above > room.below ? 'above' : 'below';
  const chosen = panel.scrollHeight <= room[side] ? side : roomier;
  const left = align === 'start' ? box.left : box.right - panel.offsetWidth;
  const lastLeft = window.innerWidth - panel.offsetWidth - WINDOW_MARGIN;
  Object.assign(panel.style, {
    left: `${Math.max(WINDOW_MARGIN, Math.min(left, lastLeft))}px`,
    top: chosen === 'below' ? `${box.bottom + GAP}px` : '',
    bottom: chosen === 'above' ? `${window.innerHeight - box.top + GAP}px` : '',
    maxHeight: `${room[chosen]}px`,
  });
}

function OpenPopover(props: PopoverProps & { anchor: Anchor }) {
  const { anchor, onClose, label, side = 'below', align = 'start', className, ...rest } = props;
  const panel = useRef<HTMLDivElement>(null);
  useEscapeLayer(onClose);
  useFocusTrap(panel);
  useLayoutEffect(() => place(panel.current!, anchor, side, align));
  useEffect(() => {
    const closeFromOutside = ({ target }: Event) => {
      // A press on the anchor is left to its own click, which closes.
      const inside = [panel.current, anchor].some((it) => it instanceof Node && it.contains(target as Node));
      if (!inside) onClose();
    };
    document.addEventListener('mousedown', closeFromOutside, true);
    window.addEventListener('resize', onClose);
    return () => {
      document.removeEventListener('mousedown', closeFromOutside, true);
      window.removeEventListener('resize', onClose);
    };
  }, [anchor, onClose]);
  return createPortal(
    <div
      ref={panel}
      role="dialog"
      aria-label={label}
      tabIndex={-1}
      className={classes(styles.popover, className)}
      {...rest}
    />,
    document.body,
  );
}

/** A floating panel beside its anchor. Escape and a press elsewhere close it. */
export function Popover({ anchor, ...rest }: PopoverProps) {
  return anchor && <OpenPopover anchor={anchor} {...rest} />;
}
