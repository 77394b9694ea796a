// Publishing's share of the assistant's snapshot.

export interface SiteState {
  /** The keys of the publish questions that are being carried out, so that every window shows it. */
  publishing: number[];
}

export const initialSiteState: SiteState = { publishing: [] };

// The store keeps this slice in its snapshot.
declare module '../assistant/state' {
  interface AssistantState extends SiteState {}
}
