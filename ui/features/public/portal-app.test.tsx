// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { PortalApi } from './portal-api';
import { PortalApp } from './portal-app';

vi.mock('./portal-bot-check', () => ({
  BotCheck: ({ onToken }: { onToken: (t: string) => void }) => (
    <button type="button" onClick={() => onToken('solved')}>
      solve
    </button>
  ),
}));

type Reply = (vars: Record<string, unknown>) => unknown;

/** A backend that answers each operation by name and logs what it was sent. */
function fakeApi(replies: Record<string, Reply>) {
  const sent: { op: string; vars: Record<string, unknown> }[] = [];
  const fetchImpl = (_url: string, init: RequestInit) => {
    const body = JSON.parse(String(init.body)) as {
      query: string;
      variables: Record<string, unknown>;
    };
    const op = /\{(\w+)\(/.exec(body.query)?.[1] ?? '';
    sent.push({ op, vars: body.variables });
    const reply = replies[op];
    const payload = reply
      ? { data: { [op]: reply(body.variables) } }
      : { errors: [{ message: 'backend exploded' }] };
    return Promise.resolve(new Response(JSON.stringify(payload)));
  };
  return { sent, api: new PortalApi({ url: 'http://b/graphql', apiKey: 'k' }, fetchImpl) };
}

const config = {
  branding: JSON.stringify({ agencyName: 'Town of Millbrook', brandColor: '#336699' }),
  intakeFields: JSON.stringify({
    v: 1,
    fields: [{ key: 'zip', label: 'ZIP', type: 'text', required: true }],
  }),
  requesterStatusPageEnabled: true,
  libraryPublishingEnabled: false,
  tenantResolved: true,
};

afterEach(() => {
  cleanup();
  window.history.replaceState(null, '', '/');
});

describe('portal pages', () => {
  it('shows "not available" when the agency is not resolved, and never a backend message', async () => {
    const { api } = fakeApi({});
    render(<PortalApp slug="nowhere" view="intake" api={api} />);
    expect(
      await screen.findByRole('heading', { name: 'This records-request portal is not available' }),
    ).toBeTruthy();
    expect(document.body.textContent).not.toContain('backend exploded');
  });

  it('files in Spanish only after every check passes, and shows the confirmation number', async () => {
    window.history.replaceState(null, '', '/p/millbrook?lang=es');
    const { api, sent } = fakeApi({
      getPublicPortalConfig: () => config,
      submitPublicRequest: () => ({ displayId: 'REQ-2026-0042', submittedAt: 'x' }),
    });
    render(<PortalApp slug="millbrook" view="intake" api={api} />);
    await screen.findByRole('heading', { name: 'Town of Millbrook' });
    expect(document.documentElement.lang).toBe('es');
    // The agency kept the built-in notices, so they read in the reader's language.
    expect(screen.getByText(/^Usted tiene derecho a solicitar registros/)).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'Antes de enviar' })).toBeTruthy();
    expect(screen.getByText(/^Antes de enviar, compruebe/)).toBeTruthy();
    expect(document.body.textContent).not.toContain('Freedom of Information Law');
    // The reading room is in the menu even before anything is published.
    expect(screen.getByRole('link', { name: 'Biblioteca' }).getAttribute('href')).toBe(
      '/app/p/millbrook/library',
    );
    const send = screen.getByRole('button', { name: 'Enviar solicitud' });

    fireEvent.click(send);
    expect(
      await screen.findByText('Escriba su nombre y describa los registros que desea.'),
    ).toBeTruthy();
    expect(screen.getByLabelText(/Su nombre/).getAttribute('aria-invalid')).toBe('true');

    fireEvent.change(screen.getByLabelText(/Su nombre/), { target: { value: 'Ana' } });
    fireEvent.change(screen.getByLabelText(/¿Qué registros solicita\?/), {
      target: { value: 'Actas' },
    });
    fireEvent.click(send);
    expect(await screen.findByText('Complete los campos obligatorios: ZIP')).toBeTruthy();

    fireEvent.change(screen.getByLabelText(/ZIP/), { target: { value: '12345' } });
    fireEvent.click(send);
    expect(await screen.findByText('Complete la verificación.')).toBeTruthy();
    expect(sent.filter((s) => s.op === 'submitPublicRequest')).toEqual([]);

    fireEvent.click(screen.getByRole('button', { name: 'solve' }));
    fireEvent.click(send);
    expect(await screen.findByText('REQ-2026-0042')).toBeTruthy();
    // The agency is where the request went; the number has a sentence of its own.
    expect(
      screen.getByText(
        (_t, el) =>
          el?.textContent === 'Su solicitud de registros fue enviada a Town of Millbrook.',
      ),
    ).toBeTruthy();
    expect(screen.getByText('Su número de confirmación es:').nextElementSibling?.textContent).toBe(
      'REQ-2026-0042',
    );
    const submitted = sent.find((s) => s.op === 'submitPublicRequest');
    expect(submitted?.vars).toEqual({
      slug: 'millbrook',
      requesterName: 'Ana',
      sourceText: 'Actas',
      captchaToken: 'solved',
      customFieldsJson: '{"zip":"12345"}',
    });
  });

  it("shows the agency's own notice as written, in every language", async () => {
    window.history.replaceState(null, '', '/p/millbrook?lang=es');
    const own = {
      ...config,
      branding: JSON.stringify({
        agencyName: 'Town of Millbrook',
        deflectionText: 'Check the minutes first.',
      }),
    };
    const { api } = fakeApi({ getPublicPortalConfig: () => own });
    render(<PortalApp slug="millbrook" view="intake" api={api} />);
    expect(await screen.findByText('Check the minutes first.')).toBeTruthy();
    expect(screen.getByText(/^Usted tiene derecho/)).toBeTruthy();
  });

  it('answers a failed lookup and a miss with fixed texts', async () => {
    window.history.replaceState(null, '', '/p/millbrook/status?id=REQ-2026-0001');
    let lookups = 0;
    const { api } = fakeApi({
      getPublicPortalConfig: () => config,
      getPublicRequestStatus: () => (lookups++ === 0 ? { found: false } : null),
    });
    render(<PortalApp slug="millbrook" view="status" api={api} />);
    const id = (await screen.findByLabelText('Confirmation number')) as HTMLInputElement;
    expect(id.value).toBe('REQ-2026-0001');
    fireEvent.change(screen.getByLabelText('The email you used'), { target: { value: 'a@b.org' } });
    fireEvent.click(screen.getByRole('button', { name: 'Check status' }));
    expect(
      await screen.findByRole('heading', { name: 'We could not find that request' }),
    ).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Check status' }));
    expect(
      await screen.findByText(
        'We could not look up your request right now. Please try again shortly.',
      ),
    ).toBeTruthy();
  });
});
