// The one form in which folders are compared and listed.

/** Without trailing separators, except that a root keeps its own. */
export function folderForm(path: string): string {
  const cut = path.replace(/(?<=.)[\\/]+$/, '');
  return /^[A-Za-z]:$/.test(cut) ? `${cut}\\` : cut;
}

/** A replacement character means that the path was decoded wrongly somewhere. */
export const isValidFolder = (path: string) => path !== '' && !path.includes('\uFFFD');

export const parentFolder = (path: string) => folderForm(folderForm(path).replace(/[^\\/]*$/, ''));
