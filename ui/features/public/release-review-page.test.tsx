// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LOCALE_STORAGE_KEY } from './i18n/portal-locale';
import ReleaseReviewPage from './release-review-page';

const backend = vi.hoisted(() => ({
  calls: [] as Record<string, unknown>[],
  reply: { data: JSON.stringify({ ready: true, files: [] }) } as unknown,
}));

vi.mock('../../shared/data/client', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../shared/data/client')>()),
  publicClient: () => ({}),
  mutation: () => async (args: Record<string, unknown>) => {
    backend.calls.push(args);
    return backend.reply;
  },
}));

function at(search: string) {
  window.history.replaceState(null, '', `/app/release-review${search}`);
}

beforeEach(() => {
  backend.calls = [];
  backend.reply = {
    data: JSON.stringify({
      ready: true,
      files: [{ fileId: 'f1', name: 'minutes.pdf', url: 'https://objects.test/f1' }],
    }),
  };
  window.localStorage.clear();
});
afterEach(cleanup);

describe('ReleaseReviewPage', () => {
  it('frames the files with the portal masthead, a language picker and the footer', async () => {
    at('?s=tok&k=sec');
    render(<ReleaseReviewPage token="tok" redeemSecret="sec" />);
    expect(await screen.findByRole('link', { name: 'minutes.pdf' })).toBeTruthy();
    expect(backend.calls).toEqual([{ op: 'view', token: 'tok', redeemSecret: 'sec' }]);
    const masthead = screen.getByRole('banner');
    expect(within(masthead).getByText('Your released records')).toBeTruthy();
    // Only the language picker stands where the portal's sections would be.
    const nav = within(masthead).getByRole('navigation');
    expect(within(nav).queryAllByRole('link')).toHaveLength(0);
    expect(within(nav).getByRole('combobox', { name: 'Language' })).toBeTruthy();
    const footer = screen.getByRole('contentinfo');
    expect(within(footer).getAllByRole('link').length).toBeGreaterThan(0);
    expect(within(footer).queryByText(/@/)).toBeNull();
  });

  it('takes the stored choice, and the picker changes and stores it', async () => {
    at('?s=tok');
    window.localStorage.setItem(LOCALE_STORAGE_KEY, 'es');
    render(<ReleaseReviewPage token="tok" redeemSecret="" />);
    expect(
      screen.getByText(
        'Esta página necesita el enlace que la agencia le envió por correo electrónico. Vuelva a abrir el enlace de ese correo.',
      ),
    ).toBeTruthy();
    expect(backend.calls).toHaveLength(0);
    fireEvent.change(screen.getByRole('combobox'), { target: { value: 'en' } });
    expect(
      await screen.findByText(
        'This page needs the link the agency emailed you. Please open the link from that email again.',
      ),
    ).toBeTruthy();
    expect(window.localStorage.getItem(LOCALE_STORAGE_KEY)).toBe('en');
  });

  it('follows ?lang= over the stored choice', async () => {
    at('?s=tok&k=sec&lang=es');
    window.localStorage.setItem(LOCALE_STORAGE_KEY, 'en');
    render(<ReleaseReviewPage token="tok" redeemSecret="sec" />);
    expect(await screen.findByText('Sus documentos entregados')).toBeTruthy();
    expect(document.querySelector('.release-page')?.getAttribute('lang')).toBe('es');
  });
});
