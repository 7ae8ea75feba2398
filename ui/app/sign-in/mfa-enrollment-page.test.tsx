// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { MfaEnrollmentPage, type TotpOps } from './mfa-enrollment-page';

afterEach(cleanup);

function ops(overrides: Partial<TotpOps> = {}): TotpOps & { verify: ReturnType<typeof vi.fn> } {
  return {
    associate: async () => 'JBSWY3DPEHPK3PXP',
    userName: async () => 'clerk@town.gov',
    verify: vi.fn(async () => undefined),
    setPreferred: async () => undefined,
    ...overrides,
  } as TotpOps & { verify: ReturnType<typeof vi.fn> };
}

async function ready(o: TotpOps, onEnrolled = vi.fn()) {
  render(<MfaEnrollmentPage ops={o} onEnrolled={onEnrolled} onSignOut={vi.fn()} />);
  await screen.findByText('JBSWY3DPEHPK3PXP');
  return onEnrolled;
}

describe('MFA enrollment page', () => {
  it('refuses malformed codes without a call, accepts trimmed six digits', async () => {
    const o = ops();
    const onEnrolled = await ready(o);
    const input = screen.getByRole('textbox', { name: /Verification code/ });
    fireEvent.change(input, { target: { value: '12345' } });
    fireEvent.click(screen.getByRole('button', { name: 'Verify & continue' }));
    expect(
      await screen.findByText('Enter the 6-digit code from your authenticator app.'),
    ).toBeTruthy();
    expect(o.verify).not.toHaveBeenCalled();
    expect(input.getAttribute('aria-invalid')).toBe('true');
    fireEvent.change(input, { target: { value: ' 123456 ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Verify & continue' }));
    await waitFor(() => expect(onEnrolled).toHaveBeenCalled());
    expect(o.verify).toHaveBeenCalledWith('123456');
  });

  it('explains a mismatched code and stays open', async () => {
    const o = ops({
      verify: vi.fn(async () =>
        Promise.reject(Object.assign(new Error('x'), { name: 'CodeMismatchException' })),
      ),
    });
    const onEnrolled = await ready(o);
    fireEvent.change(screen.getByRole('textbox', { name: /Verification code/ }), {
      target: { value: '654321' },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Verify & continue' }));
    expect(
      await screen.findByText(
        'That code didn’t match — codes change every 30 seconds; wait for the next one and re-enter.',
      ),
    ).toBeTruthy();
    expect(onEnrolled).not.toHaveBeenCalled();
  });

  it('keeps the page when setting the preference fails', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const o = ops({ setPreferred: async () => Promise.reject(new Error('Failed to fetch')) });
    const onEnrolled = await ready(o);
    fireEvent.change(screen.getByRole('textbox', { name: /Verification code/ }), {
      target: { value: '111111' },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Verify & continue' }));
    expect(await screen.findByText(/Can't reach the server/)).toBeTruthy();
    expect(onEnrolled).not.toHaveBeenCalled();
  });

  it('offers Try again after a failed set-up and focuses it', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    let calls = 0;
    const o = ops({
      associate: async () => {
        calls += 1;
        if (calls === 1) throw new Error('Service Unavailable');
        return 'SECOND';
      },
    });
    render(<MfaEnrollmentPage ops={o} onEnrolled={vi.fn()} />);
    const retry = await screen.findByRole('button', { name: 'Try again' });
    expect(screen.getByText(/temporarily unavailable/)).toBeTruthy();
    await waitFor(() => expect(document.activeElement).toBe(retry));
    fireEvent.click(retry);
    expect(await screen.findByText('SECOND')).toBeTruthy();
    expect(screen.queryByText(/temporarily unavailable/)).toBeNull();
  });
});
