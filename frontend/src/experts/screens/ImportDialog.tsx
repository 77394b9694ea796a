import { ClipboardPaste } from 'lucide-react';
import { useCallback, useState } from 'react';
import { useAssistant, useAssistantStore } from '../../assistant/context';
import { errorText } from '../../lib/errors';
import { useAction } from '../../lib/useAction';
import { useLoad } from '../../lib/useLoad';
import { Button } from '../../ui/Button';
import { Card, CardText } from '../../ui/Card';
import { Dialog } from '../../ui/Dialog';
import { Disclosure } from '../../ui/Disclosure';
import { LoadingState } from '../../ui/ListState';
import { Notice } from '../../ui/Notice';
import { RawText } from '../../ui/RawText';
import { Avatar } from '../Avatar';
import { CODE_LENGTH, findShareCode, shownCode } from '../shareCode';
import type { SharedExpert } from '../sharedExpert';
import { expertName, expertRole, findSkill } from '../state';
import { validUntil } from '../texts';
import { CodeBoxes } from './CodeBoxes';
import { Person } from './Person';
import styles from './sharing.module.css';

const EMPTY_BOXES = Array<string>(CODE_LENGTH).fill('');

/** The name and the title wrap: nothing of what the expert brings may run off the card. */
function Heading({ expert }: { expert: SharedExpert }) {
  return (
    <p className={styles.heading}>
      <strong>{expertName(expert)}</strong> <span>{expertRole(expert)}</span>
    </p>
  );
}

function Preview({ expert }: { expert: SharedExpert }) {
  const facts = [`来自 ${expert.fromUser || '朋友'}`, validUntil(expert.expiresAt)];
  return (
    <>
      <Card>
        <Person
          expert={expert}
          avatar={<Avatar name={expertName(expert)} picture={expert.picture} size={44} />}
          heading={<Heading expert={expert} />}
          facts={facts.filter(Boolean).join(' · ')}
        />
        <div className={styles.listed}>
          <p className={styles.side}>助手在每次对话里都会看到这段说明：</p>
          <p>
            <code>{expert.folder}</code>：{expert.description}
          </p>
        </div>
        {expert.cuts.length > 0 && (
          <Notice>有的内容太长，导入时会截短：{expert.cuts.join('；')}。上面就是截短后的样子。</Notice>
        )}
        <Disclosure summary="看看整套方法（导入后助手会照着做）">
          <RawText>{expert.method}</RawText>
        </Disclosure>
      </Card>
    </>
  );
}

/** Beside the button, so that nobody imports without having seen it. */
function TrustWarning() {
  return (
    <Notice tone="attention" className={styles.trust}>
      只导入你信任的人分享的专家。导入后不会多拿任何权限，需要权限的动作照样先问你。
    </Notice>
  );
}

interface DecisionProps {
  code: string;
  expert: SharedExpert;
  onFailure: (text: string) => void;
}

function Decision({ code, expert, onFailure }: DecisionProps) {
  const store = useAssistantStore();
  const present = useAssistant((state) => expert.mine && findSkill(state, expert.slug) !== undefined);
  const [take, taking] = useAction(
    () => store.importCode(code, expert.shown),
    (error) => onFailure(errorText(error)),
  );
  return present && !taking ? (
    <CardText>这是你自己分享出去的专家，本机已经有了。</CardText>
  ) : (
    <>
      <TrustWarning />
      <Button variant="primary" disabled={taking} onClick={() => take()}>
        导入「{expertName(expert)}」
      </Button>
    </>
  );
}

export function ImportDialog() {
  const store = useAssistantStore();
  const [boxes, setBoxes] = useState(EMPTY_BOXES);
  const [complaint, setComplaint] = useState<string>();
  const code = boxes.includes('') ? null : shownCode(boxes.join(''));
  const lookup = useLoad(useCallback(async () => (code ? store.lookupCode(code) : null), [store, code]));
  const expert = code ? lookup.value : null;
  const problem = complaint ?? lookup.error;

  function change(next: string[], why?: string) {
    setBoxes(next);
    setComplaint(why);
  }

  const [paste] = useAction(
    async () => {
      const found = findShareCode(await navigator.clipboard.readText());
      if (found) change([...found]);
      else setComplaint('剪贴板里没找到分享码。分享码是 6 位数字和字母，比如 7K2-QMX');
    },
    () => setComplaint('读不到剪贴板：点一下格子，按 Ctrl+V 粘贴'),
  );

  return (
    <Dialog
      title="导入专家"
      onClose={store.closeImport}
      actions={code && expert && <Decision code={code} expert={expert} onFailure={setComplaint} />}
    >
      <div className={styles.entry}>
        {!expert && (
          <div>
            <p>输入朋友给你的分享码</p>
            <CardText>6 位数字和字母，7 天内有效</CardText>
          </div>
        )}
        <CodeBoxes boxes={boxes} onChange={change} onEnter={lookup.reload} />
        {problem && <CardText danger>{problem}</CardText>}
        <div className={styles.tools}>
          <Button variant="quiet" icon={ClipboardPaste} onClick={() => paste()}>
            粘贴分享码
          </Button>
          {boxes.some(Boolean) && (
            <Button variant="quiet" onClick={() => change(EMPTY_BOXES)}>
              清空
            </Button>
          )}
        </div>
        {!code && <CardText>按 Ctrl+V 直接粘贴分享文字或链接，6 个格子会自动填好</CardText>}
      </div>
      {code && !expert && !lookup.error && <LoadingState>正在查找…</LoadingState>}
      {expert && <Preview expert={expert} />}
    </Dialog>
  );
}
