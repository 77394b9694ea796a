// The assistant's status, and the folders that it lists as projects.
import { native, type AssistantStatus } from '../bridge';
import { singleFlight } from '../lib/singleFlight';
import { readStored, writeStored } from '../lib/storage';
import { showToast, toastError } from '../lib/toast';
import type { Core, ProjectInternals } from './core';
import { folderRepairs } from './folderRepair';
import { folderForm, isValidFolder, parentFolder } from './folders';
import { STORAGE } from './preferences';
import { defaultFolder } from './selectors';
import type { ProjectOperations } from './store';

/** An empty key keeps the stored one. */
const storeFolders = ({ base_url, model, cwd, projects }: AssistantStatus) =>
  native.assistantSetConfig({ base_url, api_key: '', model, cwd, projects });

/** What createProjects uses of the store. */
type ProjectsCore = Pick<Core, 'get' | 'patch' | 'restartForSettings'>;

export function createProjects(core: ProjectsCore): ProjectOperations & ProjectInternals {
  function mergeProjects() {
    const { status, threads, projects } = core.get();
    const folders = [
      status?.default_cwd ?? '',
      ...(status?.projects ?? []),
      ...threads.map(({ cwd }) => cwd),
    ];
    const merged = [...new Set(folders.filter(isValidFolder).map(folderForm))];
    if (merged.join('\n') !== projects.join('\n')) core.patch({ projects: merged });
  }

  async function loadStatus() {
    const read = await native.assistantStatus();
    const repairs = await folderRepairs([read.cwd, ...read.projects]);
    const repair = (path: string) => repairs.get(path) ?? path;
    const status = { ...read, cwd: repair(read.cwd), projects: read.projects.map(repair).filter(Boolean) };
    if (repairs.size > 0) await storeFolders(status).catch(toastError);
    if ([...repairs.values()].includes('')) {
      showToast('有个中文名的文件夹之前路径没读对，已从列表里移除，请在「添加文件夹」里重新选一次');
    }

    const { draftCwd, model } = core.get();
    core.patch({
      status,
      draftCwd: folderForm(repair(draftCwd) || status.cwd || status.default_cwd),
      model: status.model || model,
    });
    mergeProjects();
  }

  /** Answers whether the running agent must restart. */
  async function changeFolders(change: (status: AssistantStatus) => Partial<AssistantStatus>) {
    const before = core.get().status ?? (await native.assistantStatus());
    const status = { ...before, ...change(before) };
    const mustRestart = await storeFolders(status);
    core.patch({ status });
    mergeProjects();
    return mustRestart;
  }

  async function addProject() {
    const start = readStored(STORAGE.pickDir) || parentFolder(defaultFolder(core.get()));
    const picked = await native.assistantPickFolder(start || null);
    if (!picked) return;
    const folder = folderForm(picked);
    writeStored(STORAGE.pickDir, parentFolder(folder));
    await changeFolders(({ projects }) => ({
      projects: [...new Set([...projects.map(folderForm), folder])],
    }));
    core.patch({ draftCwd: folder });
  }

  async function removeProject(path: string) {
    const isIt = (other: string) => folderForm(other) === folderForm(path);
    const mustRestart = await changeFolders(({ cwd, projects }) => ({
      cwd: isIt(cwd) ? '' : cwd,
      projects: projects.filter((project) => !isIt(project)),
    }));
    if (isIt(core.get().draftCwd)) core.patch({ draftCwd: defaultFolder(core.get()) });
    if (mustRestart) await core.restartForSettings();
  }

  return {
    loadStatus,
    mergeProjects,
    addProject: singleFlight(() => addProject().catch(toastError)),
    removeProject: (path) => removeProject(path).catch(toastError),
  };
}
