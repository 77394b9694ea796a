import { Component, type ReactNode } from 'react';
import { errorText } from '../lib/errors';
import { FailedState } from './ListState';

interface Props {
  /** In place of the general message and its retry button. */
  fallback?: (error: string, retry: () => void) => ReactNode;
  children: ReactNode;
}

/** Keeps a part that fails to draw from blanking the whole window. */
export class ErrorBoundary extends Component<Props, { error: string | null }> {
  state = { error: null };

  static getDerivedStateFromError(error: unknown) {
    return { error: errorText(error) };
  }

  render() {
    const { error } = this.state;
    if (error === null) return this.props.children;
    const retry = () => this.setState({ error: null });
    return (
      this.props.fallback?.(error, retry) ?? (
        <FailedState onRetry={retry}>这里没能显示出来：{error}</FailedState>
      )
    );
  }
}
