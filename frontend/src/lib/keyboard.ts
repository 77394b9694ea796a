import type { KeyboardEvent as ReactKeyboardEvent } from 'react';

const INPUT_METHOD_KEY_CODE = 229;

/** True while the key belongs to an input method's composition; shortcuts must then ignore it. */
export function isComposing(event: KeyboardEvent | ReactKeyboardEvent): boolean {
  const key = 'nativeEvent' in event ? event.nativeEvent : event;
  return key.isComposing || key.keyCode === INPUT_METHOD_KEY_CODE;
}

/** "Ctrl+K", or "⌘K" on Apple systems. */
export function shortcutLabel(key: string): string {
  return /Mac|iPhone|iPad/.test(`${navigator.platform} ${navigator.userAgent}`) ? `⌘${key}` : `Ctrl+${key}`;
}
