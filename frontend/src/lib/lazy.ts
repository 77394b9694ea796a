import { createElement, lazy, Suspense, type ComponentType } from 'react';
import { loadOnce } from './loadOnce';

type PropsOf<Component> = Component extends ComponentType<infer Props> ? Props : never;

/** A component whose code is loaded when first shown: `lazyNamed(() => import('./Page'), 'Page')`. */
export function lazyNamed<Module, Name extends keyof Module>(load: () => Promise<Module>, name: Name) {
  return lazy(async () => ({ default: (await load())[name] as ComponentType<PropsOf<Module[Name]>> }));
}

/**
 * A component whose code is loaded by `preload` before it is wanted: once that is done it draws at once,
 * with no fallback and no frame without it. Shown before, it is loaded then, as a lazy component.
 */
export function preloaded<Props extends object>(load: () => Promise<ComponentType<Props>>) {
  let loaded: ComponentType<Props> | null = null;
  const preload = loadOnce(async () => {
    loaded = await load();
  });
  // A lazy component takes the props of what it loads; the types say so only through `unknown`.
  const Later = lazy(async () => ({ default: await load() })) as unknown as ComponentType<Props>;
  const Component = (props: Props) =>
    loaded ? createElement(loaded, props) : createElement(Suspense, null, createElement(Later, props));
  return { Component, preload };
}
