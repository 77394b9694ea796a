import { expect, test } from 'vitest';
import { importsOf, wrongImports, wrongIncludes } from './layers.ts';

const including = (file: string, ...headers: string[]) =>
  wrongIncludes(file, headers.map((header) => `#include "${header}"`).join('\n'));

test.each([
  ['desktop/state/settings.cpp', 'desktop/proxy/connection.h', 'desktop/proxy stands above desktop/state'],
  ['desktop/voice/state.cpp', 'desktop/remote/remote.h', 'desktop/voice and desktop/remote are side by side'],
  [
    'desktop/files/publish.cpp',
    'desktop/assistant/agent.h',
    'desktop/files and desktop/assistant are side by side',
  ],
  ['desktop/account/profile.cpp', 'desktop/shell/tray.h', 'desktop/shell stands above desktop/account'],
  ['service/main.cpp', 'webshell/bridge.h', 'service stands on ipc, platform, base alone'],
  ['base/json.h', 'platform/open_file.h', 'platform stands above base'],
  [
    'platform/linux/open_file.cpp',
    'platform/windows/win32.h',
    'platform/linux and platform/windows are side by side',
  ],
  ['platform/open_file.h', 'platform/linux/open_file.h', 'platform/linux stands above platform'],
])('%s may not include %s', (file, header, why) => {
  expect(including(file, header)).toEqual([`${file}:1: includes ${header}, but ${why}`]);
});

test('an include that points down, or that the house allows, passes', () => {
  expect(
    including('desktop/app/main.cpp', 'desktop/commands/commands.h', 'desktop/proxy/connection.h'),
  ).toEqual([]);
  expect(
    including('desktop/skills/distill.cpp', 'desktop/assistant/agent.h', 'desktop/account/account_api.h'),
  ).toEqual([]);
  expect(
    including('service/main.cpp', 'ipc/protocol.h', 'platform/process.h', 'base/error.h', 'product.h'),
  ).toEqual([]);
  expect(including('platform/linux/open_file.cpp', 'platform/open_file.h', 'base/error.h')).toEqual([]);
  expect(including('tests/drill/main.cpp', 'desktop/remote/remote.h', 'service/service.h')).toEqual([]);
});

test('an include of something outside the house is named', () => {
  expect(including('desktop/app/main.cpp', 'tests/stand-ins/core/config.h')).toEqual([
    'desktop/app/main.cpp:1: includes tests/stand-ins/core/config.h, but tests/stand-ins/core/config.h is outside the house',
  ]);
});

const modules = (files: Record<string, string>) =>
  wrongImports(Object.entries(files).flatMap(([file, text]) => importsOf(`frontend/src/${file}`, text)));

test('features whose imports go round in a circle are named, whatever the form of the import', () => {
  const found = modules({
    'chat/Chat.tsx': "import { Thumbnail } from '../artifacts/Thumbnail';",
    'artifacts/list.ts':
      "import type { Link } from '../chat/links';\nconst lazy = () => import('../chat/Chat');",
    'tasks/TaskList.tsx': "import { expertName } from '../experts/state';",
  });
  expect(found).toHaveLength(3);
  expect(found[0]).toMatch(
    /^frontend\/src\/chat\/Chat.tsx:1: imports from artifacts\/, which leads back \(chat\/ → artifacts\/ → chat\/\)/,
  );
  expect(found[1]).toMatch(/^frontend\/src\/artifacts\/list.ts:1: imports from chat\//);
  expect(found[2]).toMatch(/^frontend\/src\/artifacts\/list.ts:2: imports from chat\//);

  const round = modules({
    'chat/ChatHeader.tsx': "import { SearchButton } from '../palette/PaletteHost';",
    'palette/actions.ts': "import { SETTINGS_PAGES } from '../settings/pages';",
    'settings/pages.ts': "const page = () => import('../chat/setup/AssistantPage');",
    'voice/VoiceButton.tsx': "import { useStore } from '../lib/store';",
  });
  expect(round).toHaveLength(3);
  expect(round[0]).toContain('(chat/ → palette/ → settings/ → chat/)');
});

test.each([
  ['lib/links.ts', "import { openPath } from '../chat/open';", 'a feature; lib/ is shared'],
  [
    'bridge/sessions.ts',
    "import type { SessionState } from '../sessions/protocol';",
    'a feature; bridge/ is shared',
  ],
  ['lib/toast.ts', "import { Toast } from '../ui/Toast';", 'which stands above lib/'],
  ['chat/Chat.tsx', "import { page } from '../app/page';", 'which only wires the features together'],
])('%s may not import what it does', (file, text, why) => {
  const [found, ...more] = modules({ [file]: text });
  expect(more).toEqual([]);
  expect(found).toContain(why);
});

test('the app, the shared folders downward, one-way features and tests pass', () => {
  const found = modules({
    'main.tsx': "import { MainWindow } from './app/MainWindow';",
    'app/MainWindow.tsx': "import { Chat } from '../chat/Chat';\nimport { Tasks } from '../tasks/Tasks';",
    'ui/QrCode.tsx': "import { qr } from '../lib/qr';",
    'lib/settings.ts': "import { native } from '../bridge';",
    'chat/Chat.tsx':
      "import { TaskCard } from '../tasks/TaskCard';\nimport { useStore } from '../lib/store';",
    'tasks/tasks.test.tsx':
      "import { showWithAssistant } from '../chat/testing';\nimport { x } from '../app/page';",
  });
  expect(found).toEqual([]);
});
