/** Plain-language English texts of the public portal. */
import type { TranslatedCatalog } from './catalog-en';

export const EN_SIMPLE: TranslatedCatalog = {
  'lang.label': 'Language',
  'portal.nav.label': 'Parts of this site',
  'portal.nav.submit': 'Send a request',
  'portal.nav.status': 'See how your request is going',
  'portal.nav.library': 'Records already shared',
  'portal.footer.label': 'About this site',
  'portal.footer.poweredBy': 'Made with Tavrimo',
  'portal.footer.accessibility':
    'We built this site so that everyone can use it. If something is hard to use, call or write to the records office and they will help you.',
  'portal.footer.privacy': 'We only use what you tell us to answer your request.',
  'portal.contact.phone': 'Call the records office:',
  'portal.contact.email': 'Write to the records office:',
  'portal.contact.website': 'Go to the records office website',
  'portal.contact.newTab': '(opens in a new tab)',

  'portal.kicker': 'Ask for public records',
  'portal.intro.label': 'Welcome',
  'portal.deflection.label': 'Records we do not keep',
  'portal.beforeYouSubmit': 'Before you send',
  'portal.rights.default':
    'New York law (FOIL) lets you ask for public records. We will answer within five business days. We will give you the records, say no in writing and tell you why, or tell you the date we will answer by.',
  'portal.deflection.default':
    'Before you send, check if the records are already online or kept by another office. We can only give you records that we keep.',
  'portal.legend': 'Your request',
  'portal.requiredKey': 'You must fill in the boxes marked *.',
  'portal.name.label': 'Your name',
  'portal.email.label': 'Your email',
  'portal.email.hint': '(so we can write back to you)',
  'portal.type.label': 'Who are you?',
  'portal.records.label': 'What records do you want?',
  'portal.records.placeholder':
    'Tell us as much as you can — dates, which office, what the records are about.',
  'portal.submit': 'Send request',
  'portal.submitting': 'Sending…',
  'portal.error.missingFields': 'Please write your name and tell us what records you want.',
  'portal.error.customMissing': 'Please fill in these boxes:',
  'portal.error.captcha': 'Please finish the check that shows you are a person.',
  'portal.error.submitFailed':
    'We could not send your request just now. Please do the check again and try once more.',
  'portal.custom.choose': 'Pick one…',
  'portal.checkStatus': 'Already sent a request? See how it is going',
  'portal.botCheck.label': 'Check that you are a person',
  'confirm.heading': 'We got your request',
  'confirm.sentTo': 'Your request was sent to',
  'confirm.number': 'Your confirmation number is:',
  'confirm.keep': 'Please keep this number.',
  'confirm.checkStatus': 'See how this request is going',

  'reqtype.blank': 'I would rather not say',
  'reqtype.citizen': 'A member of the public',
  'reqtype.media': 'News reporter',
  'reqtype.attorney': 'A lawyer',
  'reqtype.commercial': 'A business',
  'reqtype.other': 'Something else',

  'status.kicker': 'Your request',
  'status.intro': 'See how a request you sent is going.',
  'status.legend': 'Find your request',
  'status.displayId.label': 'Confirmation number',
  'status.email.label': 'The email you gave us',
  'status.submit': 'Find my request',
  'status.submitting': 'Looking…',
  'status.error.missingFields': 'Please write your confirmation number and the email you gave us.',
  'status.error.lookupFailed':
    'We could not look for your request just now. Please try again soon.',
  'status.result.heading': 'Request',
  'status.result.statusTerm': 'Where it is now',
  'status.result.initialDue': 'First answer due',
  'status.result.substantiveDue': 'Full answer due',
  'status.result.appealEnds': 'Last day to appeal',
  'status.result.datesNote':
    'These are the last days the law gives the office to act. The answer may come sooner.',
  'status.notFound.heading': 'We could not find that request',
  'status.notFound.body':
    'Nothing matched the number and email you wrote. Most of the time this is a small typing mistake. Please check:',
  'status.notFound.checkEmail':
    'Open the email we sent you and copy the confirmation number exactly, with all letters and dashes (like REQ-2026-0001).',
  'status.notFound.exactMatch':
    'Use the same email you gave us when you sent the request. The number must match exactly.',
  'status.notFound.tryAgain': 'Then write both again above and try once more.',
  'status.notFound.contactHeading': 'Still need help?',
  'status.notFound.contactBody':
    'If you cannot find our email, or you did not give us an email, you cannot look up the request here. Call or write to the records office — they can find it for you.',
  'status.notFound.submit': 'Send a new request',
  'status.release.heading': 'Your records',
  'status.release.body': 'When the office shares records with you, you can get them here.',
  'status.release.button': 'Look for my records',
  'status.release.checking': 'Looking…',
  'status.release.ready.heading': 'Your records are ready',
  'status.release.ready.body':
    'The office shared records with you. Pick each file to get it. The links only work for a few minutes — if one stops working, look for your records again.',
  'status.release.none':
    'There are no records to get for this request yet. If the office told you records are ready, check your number and email, or call the office.',
  'status.release.error': 'We could not get your records just now. Please try again soon.',
  'release.external.label': 'Link to another site',
  'release.external.note':
    'This opens a record on another site, in a new tab. The office gave us this link.',

  'reqstatus.intake': 'We got it — we are looking at it',
  'reqstatus.routed': 'Being worked on — sent to the right office',
  'reqstatus.assembling': 'Being worked on — finding your records',
  'reqstatus.responded': 'Answered — the office has replied',
  'reqstatus.closed': 'Done',
  'reqstatus.withdrawn': 'Stopped',
  'reqstatus.deflected': 'Done — this office does not keep these records',
  'reqstatus.unknown': 'Being worked on',
};
