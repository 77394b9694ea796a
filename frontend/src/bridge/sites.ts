// Publishing local web pages to the sites service, and managing what was published.
import { event, invoke } from './shell';

export interface SiteFile {
  /** Relative to the site's folder, with "/" between its parts. */
  path: string;
  size: number;
}

/** What would go online. */
export interface PreparedSite {
  folder: string;
  /** The start page's file name. */
  entry: string;
  link: string;
  files: SiteFile[];
  bytes: number;
  skipped: string[];
  /** The visitor-data sets that the pages use. */
  sets: string[];
}

export interface Site {
  id: string;
  url: string;
  /** The conversation that published it. */
  thread: string | null;
  public_sets: string[];
  disabled: boolean;
}

export interface PublishRequest {
  thread: string;
  target: string;
  /** The data sets that visitors may read; null leaves that to the service. */
  public: string[] | null;
  title: string | null;
  /** The files that the user confirmed; null takes whatever the folder holds. */
  files: SiteFile[] | null;
}

export interface PublishedSite {
  id: string;
  /** The address of the start page. */
  url: string;
  files: number;
  bytes: number;
  public_sets: string[];
}

export interface SiteDataRequest {
  id: string;
  set: string | null;
  limit: number | null;
  before: number | null;
}

/** Counted in files. */
export interface SiteProgress {
  done: number;
  total: number;
}

export const siteCommands = {
  sitePrepare: (target: string): Promise<PreparedSite> => invoke('site_prepare', { target }),
  sitePublish: (request: PublishRequest): Promise<PublishedSite> => invoke('site_publish', request),
  /** The service's own answer, unchecked. */
  siteList: (): Promise<unknown> => invoke('site_list'),
  /** The service's own answer, unchecked. */
  siteData: (request: SiteDataRequest): Promise<unknown> => invoke('site_data', request),
  siteDelete: (id: string) => invoke('site_delete', { id }),
};

export const siteEvents = {
  siteProgress: event<SiteProgress>('site://progress'),
};
