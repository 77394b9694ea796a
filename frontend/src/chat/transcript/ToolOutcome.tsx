// What a tool server's call leaves for the user, in the normal view and in the debug view.
import { ShieldAlert } from 'lucide-react';
import { memo } from 'react';
import type { McpToolCall } from '../../assistant/items';
import { Card, CardText } from '../../ui/Card';
import { LocalPicture, RemotePicture } from '../Picture';
import { PermissionButtons } from '../../setup/PermissionButtons';
import { missingPermission, PANES } from '../../setup/permissions';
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

/** One card when any of the calls failed for want of a system permission. */
export function PermissionHint({ calls }: { calls: McpToolCall[] }) {
  const pane = calls
    .filter((call) => (call.server === 'computer' || call.server === 'playwright') && toolCallFailed(call))
    .map((call) => missingPermission(toolErrorText(call)))
    .findLast(Boolean);
  if (!pane) return null;
  const { name, reason, needsRestart } = PANES[pane];
  return (
    <Card
      tone="attention"
      icon={ShieldAlert}
      title={`需要你在系统设置里开一个开关：${name}`}
      actions={<PermissionButtons pane={pane} />}
    >
      <CardText>
        {reason}
        {needsRestart && '打开开关后要重启一次 Zelvik 才生效，这是 macOS 的规定。'}
      </CardText>
    </Card>
  );
}
