// Files that the assistant made or mentioned: their facts, their content, and opening them.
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

export const fileCommands = {
  assistantFileInfo: (paths: string[]) => invoke<FileFacts[]>('assistant_file_info', { paths }),
  /** Answers a data URL. */
  assistantReadImage: (path: string) => invoke<string>('assistant_read_image', { path }),
  assistantOpenPath: (path: string, reveal = false) => invoke('assistant_open_path', { path, reveal }),
};
