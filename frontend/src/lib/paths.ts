// Paths as text. Either separator is understood, whatever the system.

/** The last segment; the path itself when it has none. */
export const baseName = (path: string) => path.split(/[\\/]/).findLast(Boolean) ?? path;
