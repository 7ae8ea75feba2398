import { Component, type ErrorInfo, type ReactNode } from 'react';
import { friendlyError } from '../../shared/data/errors';
import { Banner } from '../../shared/ui/banner';

interface State {
  message: string | null;
}

/** Keeps a failing screen from taking the whole frame down. */
export class RouteBoundary extends Component<{ children: ReactNode }, State> {
  override state: State = { message: null };

  static getDerivedStateFromError(error: unknown): State {
    return { message: friendlyError(error) };
  }

  override componentDidCatch(_error: unknown, _info: ErrorInfo): void {
    // already reported through the friendly-error rule
  }

  override render() {
    if (this.state.message !== null) {
      return (
        <Banner tone="over" title="This page could not be shown">
          {this.state.message}
        </Banner>
      );
    }
    return this.props.children;
  }
}
