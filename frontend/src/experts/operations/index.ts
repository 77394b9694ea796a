// The experts' share of the assistant's store.
import type { Core } from '../../assistant/core';
import { createCards, type ExpertCardOperations } from './cards';
import { createDistilling, type DistillOperations } from './distilling';
import { createEditing, type ExpertEditOperations } from './editing';
import { createLibrary, type LibraryOperations } from './library';
import { createSharing, type SharingOperations } from './sharing';

export type ExpertOperations = LibraryOperations &
  DistillOperations &
  ExpertEditOperations &
  SharingOperations &
  ExpertCardOperations;

export const createExperts = (core: Core): ExpertOperations => ({
  ...createLibrary(core),
  ...createDistilling(core),
  ...createEditing(core),
  ...createSharing(core),
  ...createCards(core),
});

// Screens ask these of the store.
declare module '../../assistant/store' {
  interface AssistantStore extends ExpertOperations {}
}
