/**
 * The form's bot check. With a Turnstile site key configured, the provider's widget; otherwise
 * our own proof-of-work widget, whose challenges come from our backend. Either way the form
 * only gets a token once a challenge is solved.
 */
import { useEffect, useRef } from 'react';
import type {} from 'altcha/types/react';
import type { PortalLocale } from './i18n/portal-locale';

const SITE_KEY = ((import.meta.env.VITE_TURNSTILE_SITE_KEY as string | undefined) ?? '').trim();
const TURNSTILE_SRC = 'https://challenges.cloudflare.com/turnstile/v0/api.js?render=explicit';

interface TurnstileApi {
  render: (el: HTMLElement, options: Record<string, unknown>) => string;
  reset: (id?: string) => void;
}
declare global {
  interface Window {
    turnstile?: TurnstileApi;
  }
}

export interface BotCheckProps {
  /** Delivers the token, or '' when it expired or failed. */
  onToken: (token: string) => void;
  /** Bumped by the form to ask for a fresh challenge after a failed submission. */
  resetCount: number;
  challengeUrl: string;
  locale: PortalLocale;
  label: string;
}

function loadTurnstile(): Promise<void> {
  if (window.turnstile) return Promise.resolve();
  let script = document.querySelector<HTMLScriptElement>(`script[src="${TURNSTILE_SRC}"]`);
  if (!script) {
    script = document.createElement('script');
    script.src = TURNSTILE_SRC;
    script.async = true;
    script.defer = true;
    document.head.appendChild(script);
  }
  const loading = script;
  return new Promise((resolve) =>
    loading.addEventListener('load', () => resolve(), { once: true }),
  );
}

function TurnstileCheck({ onToken, resetCount }: BotCheckProps) {
  const box = useRef<HTMLDivElement>(null);
  const widget = useRef<string | null>(null);
  useEffect(() => {
    let live = true;
    void loadTurnstile().then(() => {
      if (!live || !box.current || !window.turnstile) return;
      widget.current = window.turnstile.render(box.current, {
        sitekey: SITE_KEY,
        callback: (token: string) => onToken(token),
        'expired-callback': () => onToken(''),
        'error-callback': () => onToken(''),
      });
    });
    return () => {
      live = false;
    };
  }, [onToken]);
  useEffect(() => {
    if (resetCount > 0 && widget.current) window.turnstile?.reset(widget.current);
  }, [resetCount]);
  return <div ref={box} className="portal-botcheck" />;
}

interface AltchaElement extends HTMLElement {
  reset?: () => void;
}

function ProofOfWorkCheck({ onToken, resetCount, challengeUrl, locale, label }: BotCheckProps) {
  const widget = useRef<AltchaElement>(null);
  const language = locale === 'es' ? 'es-419' : 'en';

  useEffect(() => {
    let live = true;
    // The widget is a chunk of its own: the form shows before it arrives.
    import('altcha')
      .then(() => (locale === 'es' ? import('altcha/i18n/es-419') : null))
      .catch((error: unknown) => console.error('[botCheck]', error));
    const el = widget.current;
    const changed = (event: Event) => {
      if (!live) return;
      const detail = (event as CustomEvent<{ state?: string; payload?: string }>).detail;
      onToken(detail.state === 'verified' && detail.payload ? detail.payload : '');
    };
    el?.addEventListener('statechange', changed);
    return () => {
      live = false;
      el?.removeEventListener('statechange', changed);
    };
  }, [locale, onToken]);

  useEffect(() => {
    if (resetCount > 0) widget.current?.reset?.();
  }, [resetCount]);

  return (
    <div className="portal-botcheck" role="group" aria-label={label}>
      <altcha-widget
        ref={widget}
        challenge={challengeUrl}
        language={language}
        name="altcha"
        auto="off"
      />
    </div>
  );
}

export function BotCheck(props: BotCheckProps) {
  return SITE_KEY !== '' ? <TurnstileCheck {...props} /> : <ProofOfWorkCheck {...props} />;
}
