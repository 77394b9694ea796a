// What a tool server's call leaves for the user, in the normal view and in the debug view.
import { ShieldAlert } from 'lucide-react';
import { memo } from 'react';
import type { McpToolCall } from '../../assistant/items';
import { openSettings } from '../../lib/navigation';
import { Button } from '../../ui/Button';
import { Card, CardText } from '../../ui/Card';
import { LocalPicture, RemotePicture } from '../Picture';
import { lackedAbility, missingPermission } from '../../setup/permissions';
import { toolCallFailed } from '../../assistant/steps';
import { toolOutput } from '../../assistant/toolResults';

export const ToolPictures = memo(function ToolPictures({ call }: { call: McpToolCall }) {
  const { pictures, paths } = toolOutput(call);
  return (
    <>
      {pictures.map((url, index) => (
        <RemotePicture key={index} url={url} />
      ))}
      {paths.map((path) => (
        <LocalPicture key={path} path={path} version={call.id} optional />
      ))}
    </>
  );
});

export const toolErrorText = (call: McpToolCall) => call.error?.message ?? toolOutput(call).texts.join('\n');

/** One card when a desktop call failed for want of an ability that the system withholds. */
export function PermissionHint({ calls }: { calls: McpToolCall[] }) {
  const pane = calls
    .filter((call) => call.server === 'computer' && toolCallFailed(call))
    .map((call) => missingPermission(toolErrorText(call)))
    .findLast(Boolean);
  if (!pane) return null;
  // Windows has no switch for the user to turn on: what holds there is said, and the check is one press away.
  return (
    <Card
      tone="attention"
      icon={ShieldAlert}
      title="桌面操控没有权限做这一步"
      actions={<Button onClick={() => openSettings('computer')}>去检查</Button>}
    >
      <CardText>
        {lackedAbility(pane)}。要操作的应用如果是以管理员身份运行的，Windows
        不让助手动它。点「去检查」会打开「电脑操控」，真的跑一次截图和窗口识别，看助手能不能看到屏幕、动手操作。
      </CardText>
    </Card>
  );
}
