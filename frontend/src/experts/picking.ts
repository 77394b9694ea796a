// Beginning a conversation with a chosen expert.
import type { Core } from '../assistant/core';
import type { Skill } from '../bridge';

export interface ExpertPickOperations {
  pickExpert(skill: Skill): void;
}

export const createExpertPicking = (core: Core): ExpertPickOperations => ({
  pickExpert(skill) {
    core.newChat();
    core.patch({ skillHint: { skill, decision: 'use' } });
  },
});
