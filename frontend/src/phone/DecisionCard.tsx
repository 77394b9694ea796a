import type { PairRequest } from '../bridge';
import { useAction } from '../lib/useAction';
import { useNow } from '../lib/useNow';
import { Button } from '../ui/Button';
import styles from './phone.module.css';
import { countdown } from './texts';

interface DecisionCardProps {
  request: PairRequest;
  /** A failure that it does not handle becomes a toast. */
  onDecide: (allow: boolean) => Promise<void>;
}

/** The digits that the user compares with the phone's before letting it in. */
export function DecisionCard({ request, onDecide }: DecisionCardProps) {
  const now = useNow(1000);
  const [decide, deciding] = useAction(onDecide);
  return (
    <div className={styles.stage}>
      <h3>「{request.name}」想连接这台电脑</h3>
      <p role="img" aria-label={`核对数字 ${request.code}`} className={styles.digits}>
        {request.code}
      </p>
      <p>手机上显示的也是这个数字，才点「允许」。</p>
      <p className={styles.side}>
        数字不一样、或者你刚才没有扫码，就点拒绝——可能是别人看到了二维码。允许以后，这台手机可以看你的会话、发消息、批准助手要做的事，跟坐在电脑前一样。
      </p>
      <div className={styles.buttons}>
        <Button disabled={deciding} onClick={() => decide(false)}>
          拒绝
        </Button>
        <Button variant="primary" disabled={deciding} onClick={() => decide(true)}>
          数字一样，允许
        </Button>
      </div>
      <p className={styles.side}>{countdown(request.expires, now)} 内不确认就自动作废</p>
    </div>
  );
}
