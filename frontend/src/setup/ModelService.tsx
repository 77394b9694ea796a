import { useState } from 'react';
import { useAssistantStore } from '../assistant/context';
import type { AssistantState } from '../assistant/state';
import type { SettingsEffect } from '../assistant/store';
import { native, type AssistantStatus } from '../bridge';
import { showToast } from '../lib/toast';
import { useAction } from '../lib/useAction';
import { Button } from '../ui/Button';
import { Field, TextInput } from '../ui/Input';
import { SettingsBlock, SettingsGroup, SettingsRow, SettingsValue } from '../ui/SettingsRows';
import styles from './setup.module.css';

function ManagedRow({ status }: { status: AssistantStatus }) {
  const store = useAssistantStore();
  const [switchOver, switching] = useAction(async () => {
    await native.assistantUseManaged();
    await store.init();
    showToast('已改用 Zelvik 提供的接口');
  });
  if (status.managed)
    return (
      <SettingsRow
        title="接入方式"
        description="由 Zelvik 统一提供：不用自己准备 API Key。下面填了自己的接口就会改用你的。"
      >
        <SettingsValue>已自动配置</SettingsValue>
      </SettingsRow>
    );
  return (
    status.managed_available && (
      <SettingsRow
        title="接入方式"
        description="现在用的是你自己填的接口。改用 Zelvik 统一提供的，就不用自己准备 API Key。"
      >
        <Button disabled={switching} onClick={switchOver}>
          改用 Zelvik
        </Button>
      </SettingsRow>
    )
  );
}

function keyHint({ managed, has_key }: AssistantStatus): string {
  if (managed) return '已由 Zelvik 配置好';
  return has_key ? '已保存，留空则不改' : '还没有填写';
}

/** Says what the save did to the agent. A new address takes no key along, so one may be missing now. */
function savedText({ runnable, waiting }: SettingsEffect, { status, phase, error }: AssistantState): string {
  if (!runnable && status?.has_key === false) {
    return waiting
      ? '已保存。还缺 API Key，助手做完手上的事就停下，填好再保存就能用'
      : '已保存。还缺 API Key，助手先停下，填好再保存就能用';
  }
  if (waiting) return '设置已保存，等助手手上的事做完就生效';
  if (!runnable) return '已保存';
  return phase === 'stopped' && error ? `已保存，但助手没能启动：${error}` : '已保存，助手正在重新启动';
}

export function ModelService({ status }: { status: AssistantStatus }) {
  const store = useAssistantStore();
  const [address, setAddress] = useState(status.base_url);
  const [key, setKey] = useState('');
  const [model, setModel] = useState(status.model);
  const [save, saving] = useAction(async () => {
    const effect = await store.saveConfig({
      base_url: address,
      api_key: key,
      model,
      cwd: status.cwd,
      projects: status.projects,
    });
    setKey('');
    showToast(savedText(effect, store.get()));
  });
  return (
    <SettingsGroup title="模型接口">
      <ManagedRow status={status} />
      <SettingsBlock>
        <Field label="API 地址">
          <TextInput value={address} onChange={(event) => setAddress(event.target.value)} />
        </Field>
        <Field label="API Key" hint={keyHint(status)}>
          <TextInput
            type="password"
            placeholder={status.has_key ? '••••••••' : 'sk-…'}
            value={key}
            onChange={(event) => setKey(event.target.value)}
          />
        </Field>
        <Field label="默认模型">
          <TextInput value={model} onChange={(event) => setModel(event.target.value)} />
        </Field>
        <Button
          variant="primary"
          className={styles.submit}
          disabled={saving || address.trim() === ''}
          onClick={save}
        >
          {saving ? '保存中…' : '保存并重启助手'}
        </Button>
      </SettingsBlock>
    </SettingsGroup>
  );
}
