// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ConfirmIdentityPanel } from './confirm-identity-panel';

vi.mock('aws-amplify/auth', () => ({
  getCurrentUser: vi.fn(),
  fetchAuthSession: vi.fn(),
}));

afterEach(cleanup);

function renderPanel(checkSession: () => Promise<boolean>, onContinue = vi.fn(async () => {})) {
  const onCancel = vi.fn();
  render(
    <ConfirmIdentityPanel
      action="file-withhold"
      reasons={['shared-profile-device']}
      onContinue={onContinue}
      onCancel={onCancel}
      checkSession={checkSession}
    />,
  );
  const box = screen.getByRole('checkbox', {
    name: 'I confirm I am the signed-in user performing this action.',
  });
  const go = screen.getByRole('button', { name: 'Confirm & continue' });
  return { onContinue, onCancel, box, go };
}

describe('ConfirmIdentityPanel', () => {
  it('names the device and the action, and runs nothing until the box is ticked', () => {
    const { onContinue, go } = renderPanel(async () => true);
    expect(screen.getByRole('dialog', { name: 'Confirm your identity' })).toBeTruthy();
    expect(
      screen.getByText(
        'This is a shared front-desk device. Confirm you are the signed-in user before you withhold this file.',
      ),
    ).toBeTruthy();
    fireEvent.click(go);
    expect(screen.getByRole('alert').textContent).toBe(
      "Tick the box to confirm it's you before continuing.",
    );
    expect(onContinue).not.toHaveBeenCalled();
  });

  it('runs the action once however quickly it is pressed twice', async () => {
    let release!: () => void;
    const onContinue = vi.fn(() => new Promise<void>((r) => (release = r)));
    const { box, go } = renderPanel(async () => true, onContinue);
    fireEvent.click(box);
    await act(async () => {
      fireEvent.click(go);
      fireEvent.click(go);
    });
    expect(onContinue).toHaveBeenCalledTimes(1);
    expect(go).toHaveProperty('disabled', true);
    await act(async () => release());
    expect(go).toHaveProperty('disabled', false);
    expect(box).toHaveProperty('checked', false);
  });

  it('stops with the expiry message when the session has no access token', async () => {
    const { onContinue, box, go } = renderPanel(async () => false);
    fireEvent.click(box);
    await act(async () => fireEvent.click(go));
    expect(screen.getByRole('alert').textContent).toBe(
      'Your session has expired — please sign in again.',
    );
    expect(onContinue).not.toHaveBeenCalled();
  });

  it('shows the action’s own failure in the panel and cancels without running', async () => {
    const failing = vi.fn(async () => {
      const { UserFacingError } = await import('../data/errors');
      throw new UserFacingError('file is no longer waiting for review');
    });
    const { onCancel, box, go } = renderPanel(async () => true, failing);
    fireEvent.click(box);
    await act(async () => fireEvent.click(go));
    expect(screen.getByRole('alert').textContent).toBe('file is no longer waiting for review');
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(onCancel).toHaveBeenCalledTimes(1);
    expect(failing).toHaveBeenCalledTimes(1);
  });
});
