/** The prefix, the time in milliseconds and four random characters, joined by dashes. */
export const uniqueId = (prefix: string) =>
  `${prefix}-${Date.now()}-${Math.random().toString(36).slice(2, 6).padEnd(4, '0')}`;
