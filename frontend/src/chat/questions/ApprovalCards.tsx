// The cards that are answered with one press.
import { MousePointerClick, QrCode, ShieldAlert } from 'lucide-react';
import { useState } from 'react';
import { useAssistant, useThread } from '../../assistant/context';
import { askPicture } from '../../assistant/questions/describe';
import { askMeta } from '../../assistant/questions/elicitation';
import { Button } from '../../ui/Button';
import { CardText } from '../../ui/Card';
import { RawText } from '../../ui/RawText';
import { usePicture } from '../../lib/pictures';
import { EMERGENCY_STOP } from '../../setup/permissions';
import { QuestionFrame, type QuestionProps } from './QuestionFrame';
import styles from './questions.module.css';

const BROWSER_QR_HINT = '打开手机上对应的 App 扫一扫。扫成功了这里会自己收起；二维码过期了会自动换成新的。';
const OTHER_QR_HINT = '打开手机上对应的 App 扫一扫，扫完点「扫好了」。二维码过期了会自动换成新的。';
const BROWSER_STEP_HINT =
  '请到助手打开的那个浏览器窗口里操作（已经帮你提到前面了）。做完了页面一变，这里会自己收起。';

export function ApprovalCard({ question, view }: QuestionProps) {
  const debug = useAssistant((state) => state.debug);
  const [revealed, setRevealed] = useState(view.kind === 'unknown');
  const detail = view.detail ?? (debug ? JSON.stringify(question.params, null, 2) : '');
  const reveal = (
    <Button
      variant="quiet"
      size="small"
      className={styles.reveal}
      aria-expanded={revealed}
      onClick={() => setRevealed(!revealed)}
    >
      {revealed ? '收起' : question.params.command ? '查看具体命令' : '查看详情'}
    </Button>
  );
  return (
    <QuestionFrame question={question} view={view} icon={ShieldAlert} aside={detail && !debug && reveal}>
      {detail && (revealed || debug) && <RawText>{detail}</RawText>}
    </QuestionFrame>
  );
}

export function TakeoverCard(props: QuestionProps) {
  return (
    <QuestionFrame {...props} icon={MousePointerClick}>
      <p>助手会占用鼠标、键盘和当前窗口，这段时间你先别动电脑；你一动鼠标，它就先停下来等你。</p>
      <p>
        <strong>紧急停止：</strong>
        {EMERGENCY_STOP}。
      </p>
      <CardText>可以离开电脑，用手机看进度、接着吩咐（设置 › 手机远程）。同意后，这个会话里不再问。</CardText>
    </QuestionFrame>
  );
}

/** A QR code to scan, or a step to do by hand in the browser. */
export function PictureCard({ question, view }: QuestionProps) {
  const { threadId, params } = question;
  const qr = useThread(threadId, (thread) => thread.qr);
  const url = usePicture(askPicture(question, qr) || null, askMeta(params)?.ask);
  const scanning = view.kind === 'qr';
  const scanHint = params.serverName === 'playwright' ? BROWSER_QR_HINT : OTHER_QR_HINT;
  return (
    <QuestionFrame question={question} view={view} icon={scanning ? QrCode : MousePointerClick}>
      {url && (
        <img
          className={scanning ? styles.code : styles.picture}
          src={url}
          alt={scanning ? '二维码' : '浏览器里的页面'}
        />
      )}
      <CardText>{scanning ? scanHint : BROWSER_STEP_HINT}</CardText>
    </QuestionFrame>
  );
}
