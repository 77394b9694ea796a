// The cards of the model's tools, by tool name.
import type { ComponentType } from 'react';
import type { DynamicToolCall } from '../../assistant/items';
import type { Question } from '../../assistant/state';
import { ExpertCardView } from '../../experts/screens/ExpertCardView';
import { PublishCard } from '../../sites/PublishCard';
import { PublishResult } from '../../sites/PublishResult';
import { TaskCardView } from '../../tasks/screens/TaskCardView';
import { ChoiceCard, ChoiceResult } from '../questions/ChoiceCard';

/** Shown while a call waits for the user. */
export const TOOL_QUESTION_CARDS: Record<string, ComponentType<{ question: Question }>> = {
  ask_user: ChoiceCard,
  publish_web: PublishCard,
};

/** Shown in the call's place in the transcript, from its start on. */
export const TOOL_RESULT_CARDS: Record<string, ComponentType<{ threadId: string; call: DynamicToolCall }>> = {
  schedule_task: TaskCardView,
  save_expert: ExpertCardView,
  ask_user: ChoiceResult,
  publish_web: PublishResult,
};
