import { Mic } from 'lucide-react';
import type { CSSProperties } from 'react';
import { useAssistant } from '../assistant/context';
import { useStore } from '../lib/store';
import { IconButton } from '../ui/Button';
import { useDictation } from './useDictation';
import styles from './VoiceButton.module.css';

export function VoiceButton() {
  const dictation = useDictation();
  const { phase, level } = useStore(dictation.state);
  const ready = useAssistant((state) => state.phase === 'ready');
  const listening = phase === 'listening';
  const waiting = phase === 'starting' || phase === 'finishing';
  return (
    <IconButton
      icon={Mic}
      label={listening ? '停止语音输入' : '语音输入：点一下开始说，说完会自己停'}
      className={styles.button}
      style={{ '--level': level } as CSSProperties}
      aria-pressed={listening}
      aria-busy={waiting}
      disabled={waiting || !ready}
      onClick={dictation.toggle}
    />
  );
}
