import { Sparkles } from 'lucide-react';
import { useEffect } from 'react';
import { useAssistant, useAssistantStore } from '../../assistant/context';
import type { DynamicToolCall } from '../../assistant/items';
import type { Skill } from '../../bridge';
import { Badge } from '../../ui/Badge';
import { Button } from '../../ui/Button';
import { Card, CardText } from '../../ui/Card';
import { Spinner } from '../../ui/Progress';
import { ExpertAvatar } from '../Avatar';
import { expertName, expertSavedFrom, findSkill, type ExpertCard } from '../state';
import { EXPERT_GONE, writtenSoFar } from '../texts';
import styles from './experts.module.css';
import { Person } from './Person';

const ACTION_TEXTS = {
  create: {
    head: '存成我的专家',
    explanation:
      '提炼整个会话：用过的步骤、你纠正过的地方。会起名字、画头像，要一两分钟。以后输入类似的活，会提醒你找这位专家。',
    confirm: '存成专家',
    running: '提炼中…',
    done: '已存好',
  },
  update: {
    head: '更新专家',
    explanation: '把这个会话里新的做法和你纠正过的地方补进原来的方法；名字、头像不变。',
    confirm: '更新',
    running: '更新中…',
    done: '已更新',
  },
};

interface CardProps {
  cardKey: string;
  card: ExpertCard;
}

function Outcome({ card, skill }: { card: ExpertCard; skill: Skill | undefined }) {
  if (!skill && (card.state === 'done' || card.action === 'update')) return <Badge>{EXPERT_GONE}</Badge>;
  return card.state === 'done' ? (
    <Badge tone="good">{ACTION_TEXTS[card.action].done}</Badge>
  ) : (
    <Badge>没有采用</Badge>
  );
}

function Explanation({ card }: { card: ExpertCard }) {
  const earlier = useAssistant((state) => expertSavedFrom(state.skills, card.threadId));
  return (
    <>
      <CardText>{ACTION_TEXTS[card.action].explanation}</CardText>
      {card.action === 'create' && card.state === 'pending' && earlier && (
        <CardText>这个会话之前存过「{expertName(earlier)}」，这次会另起一位。</CardText>
      )}
      {card.error && <CardText danger>上次没存成：{card.error}</CardText>}
    </>
  );
}

function Decision({ cardKey, card }: CardProps) {
  const store = useAssistantStore();
  const chars = useAssistant((state) => state.distillChars);
  const { confirm, running } = ACTION_TEXTS[card.action];
  return card.state === 'running' ? (
    <Button disabled className={styles.progress}>
      <Spinner />
      {running + writtenSoFar(chars)}
    </Button>
  ) : (
    <>
      <Button variant="quiet" onClick={() => store.dismissExpertCard(cardKey)}>
        不用了
      </Button>
      <Button variant="primary" onClick={() => store.confirmExpertCard(cardKey)}>
        {confirm}
      </Button>
    </>
  );
}

function CardBody({ cardKey, card }: CardProps) {
  const store = useAssistantStore();
  const skill = useAssistant((state) => findSkill(state, card.slug));
  const open = card.state === 'pending' || card.state === 'running';
  const start = card.state === 'done' && skill && (
    <Button onClick={() => store.startWithSkill(skill)}>用这位专家开新会话</Button>
  );
  return (
    <Card
      tone={card.state === 'pending' ? 'attention' : 'normal'}
      icon={Sparkles}
      title={
        <span className={styles.line}>
          {ACTION_TEXTS[card.action].head}
          {!open && <Outcome card={card} skill={skill} />}
        </span>
      }
      actions={open ? <Decision cardKey={cardKey} card={card} /> : start}
    >
      {skill ? (
        <Person expert={skill} avatar={<ExpertAvatar skill={skill} size={36} />} facts={skill.summary} />
      ) : (
        <p>{card.name ?? '把这个会话里的做法存成一位专家'}</p>
      )}
      {open && <Explanation card={card} />}
    </Card>
  );
}

/** The card of a `save_expert` call. One from an earlier run of the program is made anew. */
export function ExpertCardView({ threadId, call }: { threadId: string; call: DynamicToolCall }) {
  const store = useAssistantStore();
  const card = useAssistant((state) => state.expertCards[call.id]);
  const ready = useAssistant((state) => state.tasksReady && state.skillsReady);
  const restorable = ready && !card && call.status === 'completed';
  useEffect(() => {
    if (restorable) store.restoreExpertCard(call.id, threadId, call.arguments);
  }, [store, restorable, threadId, call]);
  return card && <CardBody cardKey={call.id} card={card} />;
}
