// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { HelpButton, QuickGuidePanel, useQuickGuide } from './quick-guide';
import type { Session } from '../../shared/session/roles';
import { seenMarkerKey } from './seen-marker';

const SESSION: Session = { tenantId: 't1', roles: ['rao'], deptScope: [] };
const MARKER = seenMarkerKey('u1');

function Workspace({ path, session = SESSION }: { path: string; session?: Session }) {
  const state = useQuickGuide('u1', session, path);
  return (
    <>
      <HelpButton state={state} />
      <QuickGuidePanel state={state} />
    </>
  );
}

const guide = () =>
  screen.queryByRole('region', { name: /Quick guide for records access officers/ });
const gotIt = () => screen.queryByRole('button', { name: 'Got it' });
const toggle = () => screen.getByRole('button', { name: /the guide$/ });
const skip = () => screen.getByRole('button', { name: /^Skip/ });

beforeEach(() => localStorage.clear());
afterEach(cleanup);

// Rendering is slow on a loaded machine; the limit only guards against a hang.
describe('quick guide', { timeout: 60_000 }, () => {
  it('unfolds on the first page only; later pages and later visits show it folded', () => {
    const { rerender, unmount } = render(<Workspace path="/dashboard" />);
    expect(gotIt()).not.toBeNull();
    expect(toggle().getAttribute('aria-expanded')).toBe('true');
    expect(localStorage.getItem(MARKER)).toBe('1');

    rerender(<Workspace path="/requests/r1" />);
    expect(guide()).not.toBeNull();
    expect(gotIt()).toBeNull();
    expect(toggle().textContent).toBe('Show the guide');
    expect(toggle().getAttribute('aria-expanded')).toBe('false');

    // Unfolding by hand holds on that page only.
    fireEvent.click(toggle());
    expect(gotIt()).not.toBeNull();
    rerender(<Workspace path="/intake" />);
    expect(gotIt()).toBeNull();
    rerender(<Workspace path="/dashboard" />);
    expect(gotIt()).not.toBeNull();

    unmount();
    render(<Workspace path="/dashboard" />);
    expect(guide()).not.toBeNull();
    expect(gotIt()).toBeNull();
  });

  it('is named from its visible word and, once skipped, stays away', () => {
    const { unmount } = render(<Workspace path="/dashboard" />);
    expect(skip().textContent).toBe('Skip — dismiss the quick guide');
    fireEvent.click(skip());
    expect(guide()).toBeNull();
    expect(localStorage.getItem(MARKER)).toBe('2');
    unmount();
    render(<Workspace path="/requests/r1" />);
    expect(guide()).toBeNull();
  });

  it('reopens unfolded from the help button with the focus on Skip, and folds on the next page', () => {
    localStorage.setItem(MARKER, '2');
    const { rerender } = render(<Workspace path="/requests/r1" />);
    expect(guide()).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Help / quick guide' }));
    expect(gotIt()).not.toBeNull();
    expect(document.activeElement).toBe(skip());
    expect(localStorage.getItem(MARKER)).toBe('1');
    rerender(<Workspace path="/dashboard" />);
    expect(guide()).not.toBeNull();
    expect(gotIt()).toBeNull();
  });

  it.each([
    ['unfolded', '/dashboard', true],
    ['folded', '/requests/r1', false],
  ])('Escape dismisses the guide when %s: %s', (_state, path, dismissed) => {
    localStorage.setItem(MARKER, '1');
    const { rerender } = render(<Workspace path="/dashboard" />);
    if (dismissed) fireEvent.click(toggle());
    rerender(<Workspace path={path} />);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(guide() === null).toBe(dismissed);
  });

  it.each([
    ['a department responder', ['dept-responder'], 'Quick guide for department responders'],
    ['an appeals officer', ['appeals-officer'], 'Quick guide for appeals officers'],
  ])(
    "gives %s only the guide of their one screen, not the dashboard's tips",
    (_who, roles, heading) => {
      render(<Workspace path="/" session={{ ...SESSION, roles }} />);
      const panel = screen.getByRole('region', { name: new RegExp(heading) });
      expect(panel.textContent).not.toContain('On this page');
      expect(panel.textContent).not.toMatch(/dashboard|footer/i);
    },
  );

  it("gives an intake clerk a clerk's guide, and the dashboard tips point to the account menu", () => {
    render(<Workspace path="/dashboard" session={{ ...SESSION, roles: ['intake-clerk'] }} />);
    const panel = screen.getByRole('region', { name: /Quick guide for intake clerks/ });
    expect(panel.textContent).not.toMatch(/Route to the right department|Close the loop|footer/);
    expect(panel.textContent).toContain('Notification settings');
  });
});
