// Whether the user has this window before their eyes.

export const windowIsWatched = () => document.visibilityState === 'visible' && document.hasFocus();

/** Calls the listener whenever that may have changed, until the answered function is called. */
export function onAttentionChange(listener: () => void): () => void {
  const watching = new AbortController();
  const options = { signal: watching.signal };
  window.addEventListener('focus', listener, options);
  window.addEventListener('blur', listener, options);
  document.addEventListener('visibilitychange', listener, options);
  return () => watching.abort();
}
