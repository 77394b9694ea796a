// Files that the assistant made or mentioned: their facts, content and history; and the search of its logs.
import { invoke } from './shell';

export interface FileFacts {
  /** As it was asked for. */
  path: string;
  name: string;
  kind: 'folder' | 'file' | 'image' | 'pdf' | 'denied' | 'missing';
  size?: number;
  /** Unix milliseconds. */
  mtime?: number;
  /** Of a folder: how many entries were counted, whether there are more, and a few of its pictures. */
  items?: number;
  more?: boolean;
  images?: string[];
}

/** One stored copy of a file. Times are in Unix milliseconds. */
export interface FileVersion {
  id: string;
  at: number;
  size: number;
  mtime: number;
  label: string;
}

export interface SnapshotResult {
  path: string;
  result: 'saved' | 'unchanged' | 'missing' | 'too_big' | `error: ${string}`;
}

/** A conversation whose messages hold the query. `start` and `len` count code points of `snippet`. */
export interface SearchHit {
  thread_id: string;
  role: 'user' | 'assistant';
  snippet: string;
  start: number;
  len: number;
  hits: number;
}

export const fileCommands = {
  assistantFileInfo: (paths: string[]): Promise<FileFacts[]> => invoke('assistant_file_info', { paths }),
  /** Answers a data URL. */
  assistantReadImage: (path: string): Promise<string> => invoke('assistant_read_image', { path }),
  /** Answers the file in base64. */
  assistantReadPdf: (path: string): Promise<string> => invoke('assistant_read_pdf', { path }),
  /** Answers the path of a picture, where the system keeps thumbnails. */
  assistantThumbnail: (path: string): Promise<string> => invoke('assistant_thumbnail', { path }),
  assistantOpenPath: (path: string, reveal = false) => invoke('assistant_open_path', { path, reveal }),

  artifactSnapshot: (paths: string[], label: string): Promise<SnapshotResult[]> =>
    invoke('artifact_snapshot', { paths, label }),
  /** Newest first; a file without a history has no key. */
  artifactVersions: (paths: string[]): Promise<Record<string, FileVersion[]>> =>
    invoke('artifact_versions', { paths }),
  artifactOpenVersion: (path: string, id: string) => invoke('artifact_open_version', { path, id }),
  /** Answers the path of a temporary copy of the version. */
  artifactVersionPath: (path: string, id: string): Promise<string> =>
    invoke('artifact_version_path', { path, id }),
  artifactRestore: (path: string, id: string) => invoke('artifact_restore', { path, id }),

  assistantSearchContent: (query: string, limit: number): Promise<SearchHit[]> =>
    invoke('assistant_search_content', { query, limit }),
};
