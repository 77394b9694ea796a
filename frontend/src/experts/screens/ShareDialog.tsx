import { Copy, Download, Image, Link } from 'lucide-react';
import { useCallback, useState } from 'react';
import { useAssistantStore } from '../../assistant/context';
import type { Share, Skill } from '../../bridge';
import { copyPicture, copyText } from '../../lib/clipboard';
import { showToast } from '../../lib/toast';
import { useAction } from '../../lib/useAction';
import { useLoad } from '../../lib/useLoad';
import { Button } from '../../ui/Button';
import { CardText } from '../../ui/Card';
import { Dialog } from '../../ui/Dialog';
import { FailedState, LoadingState } from '../../ui/ListState';
import { drawPoster } from '../poster';
import { shownCode } from '../shareCode';
import { expertName } from '../state';
import { validUntil } from '../texts';
import styles from './sharing.module.css';

interface SharingProps {
  skill: Skill;
  share: Share;
}

async function copy(what: string, text: string) {
  showToast((await copyText(text)) ? `${what}已复制` : '复制失败');
}

async function copyPoster(poster: string) {
  const copied = await copyPicture(poster);
  showToast(copied ? '海报已复制，可以直接粘贴到微信' : '这里复制不了图片，请用「保存海报」');
}

function RevokeButton({ skill, share }: SharingProps) {
  const store = useAssistantStore();
  const [asked, setAsked] = useState(false);
  const [revoke, revoking] = useAction(() => store.revokeCode(share.code, skill.slug));
  return (
    <Button
      variant={asked ? 'danger' : 'quiet'}
      className={styles.revoke}
      disabled={revoking}
      onClick={() => (asked ? revoke() : setAsked(true))}
    >
      {asked ? '确认停用？停了之后这个码就导入不了' : '停用分享码'}
    </Button>
  );
}

function Sharing({ skill, share }: SharingProps) {
  const store = useAssistantStore();
  const { value: poster, error } = useLoad(useCallback(() => drawPoster(skill, share), [skill, share]));
  const name = expertName(skill);
  const code = shownCode(share.code);
  const invitation = `${name}：${skill.summary || skill.title}\n在 Zelvik 里导入，分享码 ${code}\n${share.url}`;
  return (
    <div className={styles.sharing}>
      <div className={styles.poster}>
        {poster && <img src={poster} alt={`「${name}」的海报`} />}
        {error && <FailedState>海报没画出来：{error}</FailedState>}
        {!poster && !error && <LoadingState>画海报中…</LoadingState>}
      </div>
      <div className={styles.ways}>
        <div className={styles.code}>
          <span>分享码</span>
          <strong>{code}</strong>
        </div>
        <CardText>
          {validUntil(share.expires_at)}（7 天）。朋友在 Zelvik 里点「导入专家」，输入它就能装上。
        </CardText>
        <div className={styles.buttons}>
          <Button variant="primary" icon={Copy} onClick={() => copy('分享码', code)}>
            复制分享码
          </Button>
          <Button icon={Link} onClick={() => copy('分享链接', invitation)}>
            复制链接
          </Button>
          <Button icon={Download} disabled={!poster} onClick={() => poster && store.savePoster(poster, name)}>
            保存海报
          </Button>
          <Button icon={Image} disabled={!poster} onClick={() => poster && copyPoster(poster)}>
            复制图片
          </Button>
        </div>
        <RevokeButton skill={skill} share={share} />
      </div>
    </div>
  );
}

export function ShareDialog({ skill }: { skill: Skill }) {
  const store = useAssistantStore();
  const { slug } = skill;
  const { value: share, error, reload } = useLoad(useCallback(() => store.shareCode(slug), [store, slug]));
  return (
    <Dialog title={`把「${expertName(skill)}」分享给朋友`} size="large" onClose={store.closeShare}>
      {share && <Sharing skill={skill} share={share} />}
      {error && <FailedState onRetry={reload}>{error}</FailedState>}
      {!share && !error && <LoadingState>正在生成分享码…</LoadingState>}
    </Dialog>
  );
}
