export const sessionLabel = (threadId: string) => `session-${threadId}`;

/** The thread that this window is for; null in the main window. */
export function ownSessionId(): string | null {
  const id = window.__ZELVIK_SESSION__ ?? new URLSearchParams(location.search).get('session');
  return id !== null && /^[A-Za-z0-9_-]{1,64}$/.test(id) ? id : null;
}
