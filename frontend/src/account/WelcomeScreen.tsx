import { statusStore } from '../lib/status';
import { useStore } from '../lib/store';
import { Button } from '../ui/Button';
import { EntryScreen } from './EntryScreen';
import { welcomeDue } from './signIn';

export function WelcomeScreen() {
  const profile = useStore(statusStore, (status) => status.profile);
  const lines =
    profile?.blocked_reason === 'expired' ? '线路还没开通或已到期。' : '线路已经开通，现在就能用。';
  return (
    <EntryScreen title="账号已创建" subtitle={profile ? lines : undefined}>
      <Button autoFocus variant="primary" size="large" onClick={() => welcomeDue.set(false)}>
        开始使用
      </Button>
    </EntryScreen>
  );
}
