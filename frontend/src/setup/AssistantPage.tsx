import type { ReactNode } from 'react';
import { useAssistant, useAssistantStore } from '../assistant/context';
import type { AssistantStatus } from '../bridge';
import { downloadButtonText } from '../lib/download';
import { childPath } from '../lib/paths';
import { useStore } from '../lib/store';
import { showToast } from '../lib/toast';
import { Button } from '../ui/Button';
import { SettingsGroup, SettingsRow, StatusMark } from '../ui/SettingsRows';
import { VoiceComponentRow } from '../voice/VoiceComponentRow';
import { engineStore, installEngine } from './engine';
import { ModelService } from './ModelService';
import styles from './setup.module.css';
import { StatusMissing } from './StatusMissing';

const IMAGE_FOLDER = '图片';

/** The servers that come with the program: when one is missing, only a new installation brings it. */
const NOT_INSTALLED = '这次安装里缺了这个组件。重新安装 Zelvik 就能补上，其他功能照常能用';

interface ComponentRowProps {
  title: string;
  /** What to say when the component is there; otherwise false or null. */
  present: string | false | null;
  missing?: string | null;
  /** Missing only because it has not been downloaded yet, which is no fault. */
  downloadable?: boolean;
  children?: ReactNode;
}

function ComponentRow({ title, present, missing, downloadable, children }: ComponentRowProps) {
  const mark = present ? 'ok' : downloadable ? 'absent' : missing ? 'failure' : 'warning';
  return (
    <SettingsRow
      leading={<StatusMark status={mark} />}
      title={title}
      description={present || missing || NOT_INSTALLED}
    >
      {children}
    </SettingsRow>
  );
}

/** Where the image tool server writes: a folder of the assistant's own working folder. */
const imageFolder = ({ cwd, default_cwd }: AssistantStatus) =>
  childPath(cwd.trim() || default_cwd, IMAGE_FOLDER);

/** A path on a line of its own: beside the words, a long one would squeeze them until they break. */
function PlaceRow({ title, about, path }: { title: string; about?: string; path: string }) {
  return (
    <SettingsRow
      title={title}
      description={
        <>
          {about && <span className={styles.about}>{about}</span>}
          {path}
        </>
      }
    />
  );
}

function DownloadNodeButton() {
  const store = useAssistantStore();
  const engine = useStore(engineStore);
  const download = async () => {
    await installEngine();
    await store.init();
    showToast(engineStore.get().error ?? (store.get().status?.node_path ? 'Node.js 已就绪' : '组件缺失'));
  };
  return (
    <Button disabled={engine.installing} onClick={download}>
      {downloadButtonText(engine, engine.progress?.share ?? null)}
    </Button>
  );
}

export function AssistantPage() {
  const status = useAssistant((state) => state.status);
  if (!status) return <StatusMissing />;
  const { base_url, model, cwd, has_key, managed, projects } = status;
  return (
    <>
      {/* The key refills the form when what is stored changes, and only then. */}
      <ModelService
        key={JSON.stringify([base_url, model, cwd, has_key, managed, projects])}
        status={status}
      />
      <SettingsGroup title="组件">
        <ComponentRow
          title="Codex 引擎"
          present={status.binary_version && `v${status.binary_version}`}
          missing={status.binary_error}
        />
        <ComponentRow
          title="Node.js"
          present={status.node_path}
          missing="未找到。浏览器操控、桌面操控、生成图片都要用它"
          downloadable
        >
          {!status.node_path && <DownloadNodeButton />}
        </ComponentRow>
        <ComponentRow title="浏览器操控" present={status.mcp_playwright && 'Playwright，独立的浏览器窗口'} />
        <ComponentRow
          title="桌面操控"
          present={status.mcp_computer_use && '在「电脑操控」里设置可操作的应用'}
        />
        <ComponentRow
          title="生成图片"
          present={status.mcp_imagegen && `通过接口生成（gpt-image-2），保存到 ${imageFolder(status)}`}
        />
        <VoiceComponentRow />
      </SettingsGroup>
      <SettingsGroup title="存放位置">
        <PlaceRow
          title="默认工作区"
          about="没有指定项目时，助手在这个文件夹里读写"
          path={status.default_cwd}
        />
        <PlaceRow title="会话与配置" path={status.codex_home} />
      </SettingsGroup>
    </>
  );
}
