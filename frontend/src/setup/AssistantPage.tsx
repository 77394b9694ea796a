import { useEffect, type ReactNode } from 'react';
import { useAssistant, useAssistantStore } from '../assistant/context';
import type { AssistantStatus } from '../bridge';
import { downloadButtonText } from '../lib/download';
import { childPath } from '../lib/paths';
import { useStore } from '../lib/store';
import { showToast } from '../lib/toast';
import { useAction } from '../lib/useAction';
import { Button } from '../ui/Button';
import { Disclosure } from '../ui/Disclosure';
import { RawText } from '../ui/RawText';
import { SettingsBlock, SettingsGroup, SettingsRow, StatusMark } from '../ui/SettingsRows';
import { VoiceComponentRow } from '../voice/VoiceComponentRow';
import { checkEngine, engineStore, installEngine } from './engine';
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

/** What each component is and where it lies, for whoever helps the user: the rows themselves speak in words. */
export function componentDetails(status: AssistantStatus): string {
  const { binary_version: version, binary_error: error } = status;
  const engine = error ?? (version === null ? '未安装' : version || '已安装');
  return [
    `助手引擎：Codex ${engine}`,
    `运行组件：Node.js ${status.node_path ?? '未找到'}`,
    `浏览器操控：Playwright ${status.mcp_playwright ? '已安装' : '缺失'}`,
    `桌面操控：${status.mcp_computer_use ? '已安装' : '缺失'}`,
    `生成图片：gpt-image-2 ${status.mcp_imagegen ? '已安装' : '缺失'}`,
  ].join('\n');
}

/** Downloads what the engine lacks; `ready` says, from the new status, what to tell the user. */
function DownloadEngineButton({ ready }: { ready: (status: AssistantStatus | null) => string | null }) {
  const store = useAssistantStore();
  const engine = useStore(engineStore);
  const download = async () => {
    await installEngine();
    await store.init();
    showToast(engineStore.get().error ?? ready(store.get().status) ?? '组件缺失');
  };
  return (
    <Button disabled={engine.installing} onClick={download}>
      {downloadButtonText(engine, engine.progress?.share ?? null)}
    </Button>
  );
}

/** The engine, with its download while there is none; whether one is on offer is asked only then. */
function EngineRow({ status }: { status: AssistantStatus }) {
  const offer = useStore(engineStore, (engine) => engine.status);
  const [retry, retrying] = useAction(checkEngine);
  const { binary_version: version, binary_error: error } = status;
  // Not downloaded yet, which is no fault; a download that is not to be had is.
  const absent = version === null && !error;
  useEffect(() => {
    if (absent) void checkEngine();
  }, [absent]);
  const unavailable = absent && offer !== null && !offer.available;
  const absentText = unavailable
    ? `暂时下载不了：${offer.error ?? '联系管理员确认是否已为本平台发布引擎'}`
    : '还没下载。下载后助手就能用';
  return (
    <ComponentRow
      title="助手引擎"
      present={version !== null && (version ? `已就绪 · 版本 ${version}` : '已就绪')}
      missing={error ?? absentText}
      downloadable={absent && !unavailable}
    >
      {unavailable ? (
        <Button disabled={retrying} onClick={retry}>
          重试
        </Button>
      ) : (
        absent && (
          <DownloadEngineButton ready={(now) => (now?.binary_version != null ? '助手引擎已就绪' : null)} />
        )
      )}
    </ComponentRow>
  );
}

export function AssistantPage() {
  const status = useAssistant((state) => state.status);
  if (!status) return <StatusMissing />;
  const { base_url, model, cwd, has_key, managed, projects } = status;
  // The engine's one download also brings Node.js, so it is offered on the engine's row alone.
  const engineAbsent = status.binary_version === null && !status.binary_error;
  return (
    <>
      {/* The key refills the form when what is stored changes, and only then. */}
      <ModelService
        key={JSON.stringify([base_url, model, cwd, has_key, managed, projects])}
        status={status}
      />
      <SettingsGroup title="组件">
        <EngineRow status={status} />
        <ComponentRow
          title="运行组件"
          present={status.node_path && '已就绪'}
          missing="还没下载。浏览器操控、桌面操控、生成图片都要用它"
          downloadable
        >
          {!status.node_path && !engineAbsent && (
            <DownloadEngineButton ready={(now) => (now?.node_path ? '运行组件已就绪' : null)} />
          )}
        </ComponentRow>
        <ComponentRow title="浏览器操控" present={status.mcp_playwright && '独立的浏览器窗口'} />
        <ComponentRow
          title="桌面操控"
          present={status.mcp_computer_use && '在「电脑操控」里设置可操作的应用'}
        />
        <ComponentRow
          title="生成图片"
          present={status.mcp_imagegen && `通过接口生成，保存到 ${imageFolder(status)}`}
        />
        <VoiceComponentRow />
        <SettingsBlock>
          <Disclosure summary="技术细节">
            <RawText>{componentDetails(status)}</RawText>
          </Disclosure>
        </SettingsBlock>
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
