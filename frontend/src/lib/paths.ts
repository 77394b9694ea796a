// Paths as text. Either separator is understood, whatever the system.

/** The last segment; the path itself when it has none. */
export const baseName = (path: string) => path.split(/[\\/]/).findLast(Boolean) ?? path;

/** Without its dot and in lower case; empty when there is none. */
export const extensionOf = (name: string) => /.\.([^./\\]+)$/.exec(name)?.[1]?.toLowerCase() ?? '';

/** `name` inside `folder`, joined with the separator that the folder already uses. */
export const childPath = (folder: string, name: string) => {
  const separator = folder.includes('\\') ? '\\' : '/';
  return `${folder.replace(/[\\/]+$/, '')}${separator}${name}`;
};
