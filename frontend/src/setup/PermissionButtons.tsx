import { useState } from 'react';
import { native, type PrivacyPane } from '../bridge';
import { toastError } from '../lib/toast';
import { useBrief } from '../lib/useBrief';
import { Button } from '../ui/Button';
import { PANES } from './permissions';

const SECOND_PRESS_MS = 5000;

export const openPane = (pane: PrivacyPane) => native.assistantOpenPrivacy(pane).catch(toastError);

export function RestartButton({ label = '重启应用' }: { label?: string }) {
  const [asked, setAsked] = useBrief<true>(SECOND_PRESS_MS);
  return (
    <Button
      title="macOS 要求重启应用后，新授予的权限才生效"
      onClick={() => (asked ? native.assistantRestart().catch(toastError) : setAsked(true))}
    >
      {asked ? '再点一次就重启' : label}
    </Button>
  );
}

export function PermissionButtons({ pane }: { pane: PrivacyPane }) {
  const [opened, setOpened] = useState(false);
  return (
    <>
      <Button onClick={() => openPane(pane).then(() => setOpened(true))}>去开启「{PANES[pane].name}」</Button>
      {PANES[pane].needsRestart && <RestartButton label={opened ? '授权好了，重启应用' : undefined} />}
    </>
  );
}
